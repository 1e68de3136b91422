/*
 * Connects Win32 dialog windows to Dialog objects. The object's pointer travels as the creation
 * parameter, is stored in the window's user data at WM_INITDIALOG, and from then on leads messages
 * through DialogProc and HandleMessage to the virtual hooks. UpdateData hands a DataExchange to
 * DoDataExchange, so one override can both fill the controls and read them back.
 */
#include "Dialog.h"

#include "ResourceModule.h"

void DataExchange::Control(int id, Window& control) {
    if (control.GetSafeHwnd()) return;
    control.Attach(m_dialog.GetItem(id));
}

void DataExchange::Text(int id, String& value) {
    HWND control = m_dialog.GetItem(id);
    if (m_saveAndValidate) value = GetWindowString(control);
    else ::SetWindowTextW(control, value.c_str());
}

Dialog::Dialog(int templateId, HWND parent)
    : m_parent(parent), m_templateId(templateId), m_modal(false) {}

Dialog::~Dialog() {
    // The derived part is already gone here, so messages sent by this destruction reach Dialog's
    // own hooks, not the overrides.
    if (m_hWnd && !m_modal && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

INT_PTR Dialog::DoModal() {
    // Set before the window exists, because OnInitDialog may already call EndDialog, which depends
    // on it.
    m_modal = true;
    INT_PTR result = ::DialogBoxParamW(GetResourceModule(), MAKEINTRESOURCEW(m_templateId),
                                       m_parent, DialogProc, (LPARAM)this);
    m_modal = false;
    return result;
}

bool Dialog::Create(int templateId, HWND parent) {
    m_templateId = templateId;
    m_parent = parent;
    // DialogProc stores the window handle during this call, so hooks can use m_hWnd before it
    // returns.
    HWND hWnd = ::CreateDialogParamW(GetResourceModule(), MAKEINTRESOURCEW(templateId),
                                     parent, DialogProc, (LPARAM)this);
    return hWnd != 0;
}

void Dialog::EndDialog(INT_PTR result) {
    // Only a modal dialog has a caller waiting for the result; a modeless one is destroyed and the
    // result dropped.
    if (m_modal) ::EndDialog(m_hWnd, result);
    else DestroyWindow();
}

void Dialog::DestroyWindow() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return true;
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::OnCommand(int id, int code, HWND) {
    // BN_CLICKED is 0, so the Escape key, which arrives as IDCANCEL with code 0, passes too.
    if (code != BN_CLICKED) return false;
    if (id == IDOK) { OnOK(); return true; }
    if (id == IDCANCEL) { OnCancel(); return true; }
    return false;
}

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

HBRUSH Dialog::OnCtlColor(HDC, HWND, int) { return 0; }

void Dialog::OnDestroy() {}

INT_PTR Dialog::OnMessage(UINT, WPARAM, LPARAM, bool&) { return 0; }

INT_PTR Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND:
        handled = OnCommand(LOWORD(wParam), HIWORD(wParam), (HWND)lParam);
        return 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The seven colour messages are numbered consecutively in the order of the CTLCOLOR_
        // values, so WM_CTLCOLORSTATIC gives 6, CTLCOLOR_STATIC.
        HBRUSH brush = OnCtlColor((HDC)wParam, (HWND)lParam, message - WM_CTLCOLORMSGBOX);
        handled = brush != 0;
        return (INT_PTR)brush;
    }
    case WM_DESTROY:
        OnDestroy();
        // Left unhandled so that the system's own dialog processing still sees the message.
        handled = false;
        return 0;
    }
    handled = false;
    return OnMessage(message, wParam, lParam, handled);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* dialog;
    if (message == WM_INITDIALOG) {
        dialog = (Dialog*)lParam;
        dialog->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)dialog);
    } else {
        dialog = (Dialog*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    }
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no pointer is stored
    // yet.
    if (!dialog) return FALSE;

    bool handled = false;
    INT_PTR result = dialog->HandleMessage(message, wParam, lParam, handled);
    // This is the window's last message, so both links are cut here. The object is still used
    // after its hooks return, so a hook must not delete it.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        dialog->m_hWnd = 0;
    }
    if (!handled) return FALSE;
    // Messages whose answer is not the dialog procedure's return value carry it in
    // DWLP_MSGRESULT.
    switch (message) {
    case WM_INITDIALOG: case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
    case WM_QUERYDRAGICON: case WM_COMPAREITEM: case WM_VKEYTOITEM: case WM_CHARTOITEM:
        return result;
    }
    ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}
