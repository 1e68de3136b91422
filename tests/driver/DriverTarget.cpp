// A program for the driver's own test. It shows, one after the other: a question box, a
// box that names the answer, an open-file dialog, and a box with the chosen path; then it
// writes the chosen path into result.txt beside itself and ends with the answer's id.
#include <windows.h>
#include <commdlg.h>
#include <stdio.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int answer = MessageBoxA(0, "Do you agree?", "Target question", MB_YESNO | MB_ICONQUESTION);
    MessageBoxA(0, answer == IDYES ? "You said yes" : "You said no", "Target answer",
                MB_OK | MB_ICONINFORMATION);

    char path[MAX_PATH] = "";
    OPENFILENAMEA ofn;
    ZeroMemory(&ofn, sizeof(ofn));
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFilter = "All Files\0*.*\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_EXPLORER;
    if (!GetOpenFileNameA(&ofn)) strcpy(path, "(cancelled)");
    MessageBoxA(0, path, "Target file", MB_OK | MB_ICONERROR);

    char own[MAX_PATH];
    GetModuleFileNameA(0, own, MAX_PATH);
    strcpy(strrchr(own, '\\') + 1, "result.txt");
    FILE* result = fopen(own, "wb");
    if (result) {
        fputs(path, result);
        fclose(result);
    }
    return answer;
}
