#pragma once
#include "Window.h"

class Dialog;

// Moves values between a dialog's members and its controls, in the direction the flag
// gives: true reads the controls into the members, false writes the members into them.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate)
        : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}

    // Binds a control wrapper to the control with this id (once; later calls do nothing).
    void Control(int id, Window& control);
    // The control's text <-> the string.
    void Text(int id, String& value);

    Dialog& m_dialog;
    const bool m_saveAndValidate;
};

// One row of a dialog's command table: control id, notification code, handler.
template <class D>
struct Command {
    int id;
    int code;
    void (D::*handler)();
};

// A dialog from a template of the resource module, modal or as a child window. One
// dialog procedure serves every dialog and routes messages to the virtual hooks below.
class Dialog : public Window {
public:
    explicit Dialog(int templateId, HWND parent = 0);
    virtual ~Dialog();

    int GetTemplateId() const { return m_templateId; }

    // Runs the dialog modally; returns the value given to EndDialog, or -1 when the
    // window could not be created.
    INT_PTR DoModal();
    // Creates the dialog as a modeless window (a child when its template says so).
    bool Create(int templateId, HWND parent);
    void EndDialog(INT_PTR result);
    void DestroyWindow();

    // Runs DoDataExchange in the given direction.
    bool UpdateData(bool saveAndValidate = true);

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    // Routes WM_COMMAND; returns true when a handler took it. The default handles IDOK
    // and IDCANCEL through OnOK and OnCancel.
    virtual bool OnCommand(int id, int code, HWND control);
    virtual void OnOK();
    virtual void OnCancel();
    // Colours for a control (or the dialog itself) about to be drawn; 0 leaves the
    // platform's default. ctlType is one of the CTLCOLOR_ values.
    virtual HBRUSH OnCtlColor(HDC dc, HWND control, int ctlType);
    virtual void OnDestroy();
    // Every other message. Set handled and return the result to take it.
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    // Looks the command up in a derived dialog's table and runs its handler.
    template <class D, int N>
    static bool RunCommand(D* dialog, const Command<D> (&table)[N], int id, int code) {
        for (int i = 0; i < N; ++i) {
            if (table[i].id == id && table[i].code == code) {
                (dialog->*table[i].handler)();
                return true;
            }
        }
        return false;
    }

    HWND m_parent;

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    int m_templateId;
    bool m_modal;
};
