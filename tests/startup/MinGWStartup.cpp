// The probe's entry under MinGW's start-up, as the framework's WinMain calls the run.
#include <windows.h>

#include "framework/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunApplication(); }
