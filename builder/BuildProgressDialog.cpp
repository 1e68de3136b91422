#include "BuildProgressDialog.h"

#include <commctrl.h>

#include "BackgroundBuild.h"
#include "BuildMessages.h"

namespace {

// A build that ends sooner shows no window at all, so that a small project does not make
// one flash up.
const DWORD kQuietMs = 500;
const UINT_PTR kUpdateTimer = 1;
const UINT kUpdateMs = 100;
// The bar's range: fine enough for any width it is drawn at.
const int kBarSteps = 1000;

// Runs the messages of this thread, without the user's input, until the build has ended
// or `ms` have passed; the owner is disabled meanwhile, as for a modal window.
void PumpWhileBuilding(BackgroundBuild& build, DWORD ms) {
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, 0, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // Left for the modal loop that runs the dialog.
                ::PostQuitMessage((int)message.wParam);
                return;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        DWORD elapsed = ::GetTickCount() - start;
        if (build.HasEnded() || elapsed >= ms) return;
        HANDLE ended = build.EndedEvent();
        ::MsgWaitForMultipleObjects(1, &ended, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

}  // namespace

BuildResult BuildWithProgress(HWND owner, PackageBuilder& builder, const String& outputPath) {
    BackgroundBuild build;
    // Without a thread of its own the build runs here, as it always could.
    if (!build.Start(builder)) return builder.Build();
    HWND focus = ::GetFocus();
    ::EnableWindow(owner, FALSE);
    PumpWhileBuilding(build, kQuietMs);
    // The modal window disables its owner itself, and gives it back its activation when
    // it ends: that only works on an owner that was enabled when it started.
    ::EnableWindow(owner, TRUE);
    if (!build.HasEnded()) {
        BuildProgressDialog dialog(owner, build, outputPath);
        if (dialog.DoModal() == -1) {
            ::EnableWindow(owner, FALSE);
            ::WaitForSingleObject(build.EndedEvent(), INFINITE);
            ::EnableWindow(owner, TRUE);
        }
    }
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    return build.Finish();
}

bool BuildProgressDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // Over the middle of the dialog that started the build, where the author looks.
    RECT owner, own;
    if (::GetWindowRect(m_parent, &owner) && ::GetWindowRect(m_hWnd, &own)) {
        int width = own.right - own.left, height = own.bottom - own.top;
        ::SetWindowPos(m_hWnd, 0, (owner.left + owner.right - width) / 2,
                       (owner.top + owner.bottom - height) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetItemText(IDC_BUILD_OUTPUT, "Creating " + m_outputPath);
    ::SendMessageW(GetItem(IDC_BUILD_BAR), PBM_SETRANGE32, 0, kBarSteps);
    ::SetTimer(m_hWnd, kUpdateTimer, kUpdateMs, 0);
    Update();
    return true;
}

void BuildProgressDialog::OnCancel() {
    m_build.Cancel();
    EnableItem(IDCANCEL, false);
    SetItemText(IDC_BUILD_COUNTS, "Cancelling...");
}

INT_PTR BuildProgressDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    if (message != WM_TIMER || wParam != kUpdateTimer) return 0;
    Update();
    handled = true;
    return 0;
}

void BuildProgressDialog::Update() {
    if (m_build.HasEnded()) {
        ::KillTimer(m_hWnd, kUpdateTimer);
        EndDialog(IDOK);
        return;
    }
    if (m_build.IsCancelling()) return;
    BackgroundBuild::Snapshot progress = m_build.Progress();
    SetItemText(IDC_BUILD_COUNTS, BuildProgressText(progress.files, progress.totalFiles,
                                                    progress.bytes, progress.totalBytes));
    int position = progress.totalBytes
        ? (int)(progress.bytes * kBarSteps / progress.totalBytes)
        : progress.totalFiles ? (int)(progress.files * kBarSteps / progress.totalFiles) : 0;
    ::SendMessageW(GetItem(IDC_BUILD_BAR), PBM_SETPOS, position, 0);
}
