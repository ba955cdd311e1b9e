#pragma once

// Connects the shared services to the windows: window events go on while a request or a
// locked database waits, and the engine asks for image characters with TfrmImgVal.
void ConnectServices();

// Builds and shows the main window, then runs the event loop until the window closes and
// returns its result. An error while building the window is shown in the default error
// box and ends the program with result 1.
int RunMainWindow();
