// The preview of a converted drawing: its polylines to scale on a canvas,
// fitted at first, with pan and zoom by mouse, wheel, keyboard and touch.
// The points come as X, Y pairs, a NaN pair after each polyline; a closed
// polyline repeats its first vertex, so it is drawn closed.
"use strict";

var VernolakPreview = (() => {
    // Moves a press turns into, in CSS pixels, and the zoom of one key press.
    const kKeyStep = 40;
    const kKeyZoom = 1.25;
    // The side of the square that marks a point, in CSS pixels.
    const kDotSize = 3;

    function create(canvas, points) {
        const bounds = boundsOf(points);
        let view = null;  // {scale, x, y}: canvas pixel = (point - center) * scale + offset
        const pointers = new Map();
        let pinchDistance = 0;

        function fit() {
            const width = canvas.clientWidth || 1;
            const height = canvas.clientHeight || 1;
            const spanX = bounds.maxX - bounds.minX;
            const spanY = bounds.maxY - bounds.minY;
            let scale = Math.min((width * 0.9) / (spanX || 1), (height * 0.9) / (spanY || 1));
            if (!Number.isFinite(scale) || scale <= 0) scale = 1;
            view = {
                scale,
                // The drawing's centre at the canvas's centre.
                x: width / 2 - ((bounds.minX + bounds.maxX) / 2 - bounds.minX) * scale,
                y: height / 2 + ((bounds.minY + bounds.maxY) / 2 - bounds.minY) * scale,
            };
            draw();
        }

        // Zooms by factor about the canvas pixel (cx, cy).
        function zoom(factor, cx, cy) {
            view.x = cx - (cx - view.x) * factor;
            view.y = cy - (cy - view.y) * factor;
            view.scale *= factor;
            draw();
        }

        function pan(dx, dy) {
            view.x += dx;
            view.y += dy;
            draw();
        }

        // Every change asks for a drawing; the canvas is drawn at most once
        // per frame, however many pointer moves and wheel steps come in it.
        let frame = 0;
        function draw() {
            if (frame === 0) frame = requestAnimationFrame(paint);
        }

        function paint() {
            frame = 0;
            const ratio = window.devicePixelRatio || 1;
            const width = canvas.clientWidth;
            const height = canvas.clientHeight;
            if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
                canvas.width = Math.round(width * ratio);
                canvas.height = Math.round(height * ratio);
            }
            const context = canvas.getContext("2d");
            context.setTransform(ratio, 0, 0, ratio, 0, 0);
            context.clearRect(0, 0, width, height);
            const style = getComputedStyle(canvas);
            context.strokeStyle = style.getPropertyValue("--line").trim() || style.color;
            context.lineWidth = 1;
            context.lineJoin = "round";
            context.beginPath();
            let penDown = false;
            // A polyline of a single vertex (a point of the drawing) is
            // drawn as a dot of a few pixels, which a line could not show.
            const dots = [];
            let vertices = 0;
            let lastX = 0;
            let lastY = 0;
            // Coordinates relative to the drawing's corner keep large
            // national-grid values exact enough for the canvas.
            for (let i = 0; i < points.length; i += 2) {
                const x = points[i];
                const y = points[i + 1];
                if (Number.isNaN(x)) {
                    if (vertices === 1) dots.push(lastX, lastY);
                    vertices = 0;
                    penDown = false;
                    continue;
                }
                const px = (x - bounds.minX) * view.scale + view.x;
                const py = view.y - (y - bounds.minY) * view.scale;
                if (penDown) {
                    context.lineTo(px, py);
                } else {
                    context.moveTo(px, py);
                    penDown = true;
                }
                ++vertices;
                lastX = px;
                lastY = py;
            }
            if (vertices === 1) dots.push(lastX, lastY);
            context.stroke();
            context.fillStyle = context.strokeStyle;
            for (let i = 0; i < dots.length; i += 2) {
                context.fillRect(dots[i] - kDotSize / 2, dots[i + 1] - kDotSize / 2, kDotSize, kDotSize);
            }
        }

        function local(event) {
            const rect = canvas.getBoundingClientRect();
            return [event.clientX - rect.left, event.clientY - rect.top];
        }

        canvas.addEventListener("wheel", (event) => {
            event.preventDefault();
            const [cx, cy] = local(event);
            zoom(Math.exp(-event.deltaY * (event.deltaMode === 1 ? 0.05 : 0.0015)), cx, cy);
        }, { passive: false });

        canvas.addEventListener("pointerdown", (event) => {
            canvas.setPointerCapture(event.pointerId);
            pointers.set(event.pointerId, local(event));
            if (pointers.size === 2) pinchDistance = distance();
        });
        canvas.addEventListener("pointermove", (event) => {
            if (!pointers.has(event.pointerId)) return;
            const [x, y] = local(event);
            const [lastX, lastY] = pointers.get(event.pointerId);
            if (pointers.size === 1) {
                pan(x - lastX, y - lastY);
                pointers.set(event.pointerId, [x, y]);
            } else if (pointers.size === 2) {
                pointers.set(event.pointerId, [x, y]);
                const now = distance();
                const [cx, cy] = middle();
                if (pinchDistance > 0 && now > 0) zoom(now / pinchDistance, cx, cy);
                pinchDistance = now;
            }
        });
        const release = (event) => {
            pointers.delete(event.pointerId);
            pinchDistance = pointers.size === 2 ? distance() : 0;
        };
        canvas.addEventListener("pointerup", release);
        canvas.addEventListener("pointercancel", release);
        canvas.addEventListener("dblclick", fit);

        canvas.addEventListener("keydown", (event) => {
            const width = canvas.clientWidth;
            const height = canvas.clientHeight;
            const moves = {
                ArrowLeft: [kKeyStep, 0], ArrowRight: [-kKeyStep, 0],
                ArrowUp: [0, kKeyStep], ArrowDown: [0, -kKeyStep],
            };
            if (moves[event.key]) {
                pan(...moves[event.key]);
            } else if (event.key === "+" || event.key === "=") {
                zoom(kKeyZoom, width / 2, height / 2);
            } else if (event.key === "-" || event.key === "_") {
                zoom(1 / kKeyZoom, width / 2, height / 2);
            } else if (event.key === "0" || event.key === "Home") {
                fit();
            } else {
                return;
            }
            event.preventDefault();
        });

        function distance() {
            const [a, b] = [...pointers.values()];
            return Math.hypot(a[0] - b[0], a[1] - b[1]);
        }
        function middle() {
            const [a, b] = [...pointers.values()];
            return [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
        }

        new ResizeObserver(() => (view ? draw() : fit())).observe(canvas);
        fit();
        return { fit, redraw: () => (view ? draw() : fit()) };
    }

    function boundsOf(points) {
        const bounds = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
        for (let i = 0; i < points.length; i += 2) {
            const x = points[i];
            const y = points[i + 1];
            // Infinities and NaN (the separators, unparsable values) are not drawn to.
            if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
            if (x < bounds.minX) bounds.minX = x;
            if (x > bounds.maxX) bounds.maxX = x;
            if (y < bounds.minY) bounds.minY = y;
            if (y > bounds.maxY) bounds.maxY = y;
        }
        if (bounds.minX > bounds.maxX) return { minX: 0, minY: 0, maxX: 1, maxY: 1 };
        return bounds;
    }

    // True when points hold at least one drawable vertex.
    function hasVertices(points) {
        for (let i = 0; i < points.length; i += 2) {
            if (Number.isFinite(points[i]) && Number.isFinite(points[i + 1])) return true;
        }
        return false;
    }

    return { create, hasVertices };
})();
