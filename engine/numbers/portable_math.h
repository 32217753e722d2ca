// The trigonometry of block references, arcs and splines, the same to the
// last bit on every platform: the CSV of a drawing must not depend on the
// C library that the program was built with (glibc, the page's WebAssembly
// library and Windows' each round sin, cos, atan and hypot their own way).
// Only +, -, *, / and sqrt, which IEEE 754 fixes exactly, are used, in a
// fixed order; their results lie within a few units in the last place of
// the true values.
#pragma once

namespace vernolak {

double PortableSin(double x);
double PortableCos(double x);
double PortableAtan(double x);
double PortableAtan2(double y, double x);
double PortableAsin(double x);
double PortableHypot(double x, double y);

}  // namespace vernolak
