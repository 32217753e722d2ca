// A front end's view of the rows of a run as they are written, such as the
// page's preview, which needs the coordinates as numbers: the CSV's text is
// ambiguous where the decimal separator is a comma.
#pragma once

namespace vernolak {

class RowObserver {
  public:
    // A vertex row or the closing row of a closed polyline, with the values
    // whose text the row holds.
    virtual void OnVertexRow(double X, double Y, double Z) = 0;
    // The separator row after a polyline.
    virtual void OnSeparatorRow() = 0;

  protected:
    ~RowObserver() = default;
};

}  // namespace vernolak
