#pragma once
// Drives the windows of another program from a test running under Wine: start it, find
// its windows and controls, read what a user sees, act as a user does.
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "Process.h"
#include "Wait.h"
#include "Controls.h"
