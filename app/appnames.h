#pragma once

// Names the application "Quillmate", in every program of it that keeps per-user settings,
// so the window and the command line read and write the same settings file. No display
// name is set: the window system would append it to every window's title
// ("Confirm — Quillmate").
void SetApplicationNames();
