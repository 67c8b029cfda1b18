#pragma once

class TForm1;

// Fits the main window to what surrounds it; one file per platform. On the
// desktop the system's window manager does everything, and this nothing. In
// the browser the window is drawn on a canvas that fills the page, so this
// places it there without a frame (centred, then where it stands as it
// widens and narrows, as a desktop window keeps its left edge), names the
// page after it, tells the page when it has closed, and repeats what a
// screen reader would hear of the signal in the page's live region, since
// the browser sees only pixels.
namespace PageHost {

// Before the window is made: in the browser, the program's own font, which
// stands in for the window's Japanese gothic.
void prepare();

void adopt(TForm1 &window);

} // namespace PageHost
