#pragma once
#include "NonCopyable.h"

class Window;

// The program's application object: one global instance of a derived class. The
// framework's entry point calls InitInstance; when it returns false the program ends
// at once with the exit code set (0 unless set), otherwise a message loop runs until the
// main window posts WM_QUIT.
class Application : private NonCopyable {
public:
    Application();
    virtual ~Application();

    virtual bool InitInstance() = 0;

    static Application* Get() { return s_instance; }

    void SetExitCode(int code) { m_exitCode = code; }
    int GetExitCode() const { return m_exitCode; }

    Window* m_mainWindow;

private:
    static Application* s_instance;
    int m_exitCode;
};

// The program's run, all that WinMain does: InitInstance, then the message loop; returns
// the exit code. A program with a start-up of its own calls it in place of WinMain.
int RunApplication();
