// Dialogs as native Win32 dialog windows, with standard controls at the pixel positions of
// their layout tables, scaled to the window's resolution, and laid out again when it changes
// (the window moved to a monitor of another resolution).
#include "ControlIds.h"
#include "FocusReturn.h"
#include "Win32Windows.h"

#include "toolkit/Application.h"

#include <commctrl.h>
#include <vector>

namespace {

class Win32FormWindow : public FormWindow {
public:
    explicit Win32FormWindow(Form& form);
    ~Win32FormWindow() override { DestroyWindow(window_); }

    HWND Handle() const { return window_; }
    HWND Item(int control) const { return GetDlgItem(window_, FirstControlId + control); }
    bool Enabled(int control) const { return IsWindowEnabled(Item(control)) != FALSE; }

    std::string Text(int control) const override;
    void SetText(int control, const std::string& text) override;
    void SetEnabled(int control, bool enabled) override { EnableWindow(Item(control), enabled); }
    void SetProgressMax(int control, int max) override { SendMessageA(Item(control), PBM_SETRANGE32, 0, max); }
    void SetProgressPosition(int control, int position) override
    {
        SendMessageA(Item(control), PBM_SETPOS, position, 0);
    }
    void ShowCentred(bool activate) override;
    void BringToFront() override { SetForegroundWindow(window_); }
    void Hide() override;
    bool Visible() const override { return IsWindowVisible(window_) != FALSE; }
    void Alert() override;
    void SetCaption(const std::string& caption) override { SetWindowTextA(window_, caption.c_str()); }
    void SetOffsetFromCentre(int offset) { offsetFromCentre_ = offset; }

private:
    static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    // Places and sizes the window's client area and its controls, in the font, at the window's
    // resolution.
    void PlaceControls();
    void ChangeDpi(int dpi, const RECT& suggested);
    bool IsFieldLabel(int control) const;
    void Click(int control);

    Form& form_;
    HWND window_ = nullptr;
    // Where the focus was before the window was shown: it goes back there when it is hidden.
    FocusReturn focusBefore_;
    int offsetFromCentre_ = 0;
    int dpi_ = 96;
};

// A dialog template of the frame alone; the controls are added in pixels afterwards.
struct alignas(4) FrameTemplate {
    DLGTEMPLATE frame;
    WORD menu = 0, windowClass = 0, title = 0;
};

DWORD FrameStyle(FormBorder border)
{
    const DWORD common = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
    return border == FormBorder::Dialog ? common | DS_MODALFRAME : common | WS_BORDER;
}

DWORD FrameExStyle(FormBorder border)
{
    return border == FormBorder::Dialog ? WS_EX_DLGMODALFRAME : 0;
}

// A PathEllipsis label is drawn by its dialog (DrawPathEllipsisLabel). Only a field's label
// reads '&' as the mark of its mnemonic; every other label shows it as it is.
DWORD LabelStyle(unsigned flags)
{
    const DWORD prefix = flags & ControlFlag::FieldLabel ? 0 : SS_NOPREFIX;
    if (flags & ControlFlag::PathEllipsis) return prefix | SS_OWNERDRAW;
    return prefix | (flags & ControlFlag::WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
}

// The text a field's label was given, from the text it shows.
std::string WithoutMnemonic(const std::string& shown)
{
    std::string text;
    for (std::size_t index = 0; index < shown.size(); ++index) {
        if (shown[index] == '&' && index + 1 < shown.size()) ++index;
        text += shown[index];
    }
    return text;
}

// Sizes a window so that its client area has this size; its top-left corner stays. The frame
// is measured on the window: at a resolution other than the system's it is not the one
// AdjustWindowRectEx tells.
void SetClientSize(HWND window, int width, int height)
{
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                 frame.bottom - frame.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32FormWindow* FromHandle(HWND window)
{
    return reinterpret_cast<Win32FormWindow*>(GetWindowLongPtrA(window, DWLP_USER));
}

// The height of a text broken at word boundaries within a width, in a font.
int WrappedHeight(HWND window, HFONT font, const char* text, int width)
{
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, font);
    RECT bounds{0, 0, width, 0};
    DrawTextA(dc, text, -1, &bounds, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return bounds.bottom;
}

int TextWidth(HWND window, HFONT font, const char* text)
{
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return size.cx;
}

}  // namespace

Win32FormWindow::Win32FormWindow(Form& form) : form_(form)
{
    const FormLayout& layout = form.Layout();
    FrameTemplate frame{};
    frame.frame.style = FrameStyle(layout.border);
    frame.frame.dwExtendedStyle = FrameExStyle(layout.border);
    window_ = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &frame.frame, ApplicationWindow(), DialogProcedure,
                                         reinterpret_cast<LPARAM>(this));
    SetWindowTextA(window_, layout.caption);
    dpi_ = WindowDpi(window_);

    HINSTANCE instance = GetModuleHandleA(nullptr);
    SendMessageA(window_, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadImageA(instance, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                     GetSystemMetrics(SM_CYICON), 0)));
    SendMessageA(window_, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadImageA(instance, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                     GetSystemMetrics(SM_CYSMICON), 0)));

    // The frame first, so that PlaceControls can measure it.
    RECT bounds{0, 0, ScaledAcross(layout.clientWidth, dpi_), ScaledDown(layout.clientHeight, dpi_)};
    AdjustWindowRectEx(&bounds, GetWindowLongA(window_, GWL_STYLE), FALSE, GetWindowLongA(window_, GWL_EXSTYLE));
    SetWindowPos(window_, nullptr, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CreateControls();
    PlaceControls();
}

void Win32FormWindow::CreateControls()
{
    const FormLayout& layout = form_.Layout();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (std::size_t index = 0; index < layout.controlCount; ++index) {
        const ControlLayout& control = layout.Control(index);
        const char* windowClass = "STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE, exStyle = 0;
        switch (control.kind) {
        case ControlKind::Label: style |= LabelStyle(control.flags); break;
        case ControlKind::Edit:
            windowClass = "EDIT";
            style |= ES_AUTOHSCROLL;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ControlKind::Button:
            windowClass = "BUTTON";
            style |= control.flags & ControlFlag::DefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            break;
        case ControlKind::GroupBox:
            windowClass = "BUTTON";
            style |= BS_GROUPBOX;
            break;
        case ControlKind::ProgressBar: windowClass = PROGRESS_CLASSA; break;
        }
        if (control.flags & ControlFlag::TabStop) style |= WS_TABSTOP;

        HWND item = CreateWindowExA(exStyle, windowClass, nullptr, style, 0, 0, 0, 0, window_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(FirstControlId + index)), instance,
                                    nullptr);
        SetText(static_cast<int>(index), control.text);
        if (control.flags & ControlFlag::DefaultButton) SendMessageA(window_, DM_SETDEFID, FirstControlId + index, 0);
        // A field's label lies right before its field: Alt with the label's mnemonic goes to the
        // control after the label, and a screen reader names a field by the label before it.
        if (IsFieldLabel(static_cast<int>(index))) {
            HWND before = GetWindow(Item(static_cast<int>(index) - 1), GW_HWNDPREV);
            SetWindowPos(item, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

void Win32FormWindow::PlaceControls()
{
    const FormLayout& layout = form_.Layout();
    SetClientSize(window_, ScaledAcross(layout.clientWidth, dpi_), ScaledDown(layout.clientHeight, dpi_));
    HFONT font = DialogFont(dpi_);
    for (std::size_t index = 0; index < layout.controlCount; ++index) {
        const ControlLayout& control = layout.Control(index);
        int left = control.left, top = control.top;
        if (control.parent != InWindow) {
            left += control.parent->left;
            top += control.parent->top;
        }
        HWND item = Item(static_cast<int>(index));
        int width = ScaledAcross(control.width, dpi_), height = ScaledDown(control.height, dpi_);
        if (control.flags & ControlFlag::AutoSize) width = TextWidth(item, font, control.text);
        if (control.flags & ControlFlag::WordWrap) height = WrappedHeight(item, font, control.text, width);
        SetWindowPos(item, nullptr, ScaledAcross(left, dpi_), ScaledDown(top, dpi_), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // The whole window drawn anew at once, the dialog before its controls: the dialog's background
    // would otherwise cover a control that now lies where another lay.
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The window has moved to a monitor of another resolution: it takes the place the system
// suggests, with the client area and the controls laid out at the new resolution.
void Win32FormWindow::ChangeDpi(int dpi, const RECT& suggested)
{
    dpi_ = dpi;
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceControls();
}

bool Win32FormWindow::IsFieldLabel(int control) const
{
    return control > 0 && (form_.Layout().Control(control).flags & ControlFlag::FieldLabel);
}

void Win32FormWindow::SetText(int control, const std::string& text)
{
    const std::string shown = IsFieldLabel(control) ? FieldLabelText(text) : text;
    SetWindowTextA(Item(control), shown.c_str());
}

std::string Win32FormWindow::Text(int control) const
{
    HWND item = Item(control);
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
    return IsFieldLabel(control) ? WithoutMnemonic(text) : text;
}

void Win32FormWindow::ShowCentred(bool activate)
{
    RECT bounds{};
    GetWindowRect(window_, &bounds);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2 + offsetFromCentre_,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2 + offsetFromCentre_, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    focusBefore_ = FocusReturn();
    ShowWindow(window_, activate ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
    if (activate) FocusFirstTabStop(window_);
    UpdateWindow(window_);
}

void Win32FormWindow::Hide()
{
    const bool active = GetActiveWindow() == window_;
    ShowWindow(window_, SW_HIDE);
    if (active) focusBefore_.GiveBack();
}

// The taskbar button is the application window's; it flashes until the program comes to the front.
void Win32FormWindow::Alert()
{
    if (GetForegroundWindow() == window_) return;
    FLASHWINFO flash{sizeof(FLASHWINFO), ApplicationWindow(), FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&flash);
}

void Win32FormWindow::Click(int control)
{
    if (control < 0 || !Enabled(control)) return;
    Application::Guard([&] { form_.Click(control); });
}

INT_PTR CALLBACK Win32FormWindow::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        return FALSE;
    }
    Win32FormWindow* self = FromHandle(window);
    if (!self) return FALSE;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int cancel = ControlWith(self->form_.Layout(), ControlFlag::CancelButton);
        if (HandlerBusy()) {
            if (id == IDCANCEL || (cancel >= 0 && id == FirstControlId + cancel))
                Application::Guard([&] { self->form_.OnStopRequest(); });
        } else if (id == IDCANCEL) self->Click(cancel);
        else if (id == IDOK) self->Click(ControlWith(self->form_.Layout(), ControlFlag::DefaultButton));
        else if (HIWORD(wParam) == BN_CLICKED && id >= FirstControlId) self->Click(id - FirstControlId);
        return TRUE;
    }
    case WM_CLOSE:
        if (HandlerBusy()) Application::Guard([&] { self->form_.OnStopRequest(); });
        else Application::Guard([&] { Application::CloseDialog(self->form_); });
        return TRUE;
    case WM_DESTROY:
        // However the main window goes, the program does not stay without one: a running job
        // stops, and the loop ends.
        if (IsMainWindow(window)) {
            if (HandlerBusy()) Application::Guard([&] { self->form_.OnStopRequest(); });
            PostQuitMessage(0);
        }
        return FALSE;
    case WM_SETCURSOR:
        if (!ProgressShown()) return FALSE;
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_DRAWITEM:
        // The only owner-drawn controls are PathEllipsis labels.
        DrawPathEllipsisLabel(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_GETFONT:
        // The dialog's font: the dialog manager would only know one from a dialog template
        // (WM_SETFONT to the dialog is not kept), and this template has none.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(DialogFont(self->dpi_)));
        return TRUE;
    case WM_DPICHANGED:
        // The new resolution is the same across and down.
        self->ChangeDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    default: return FALSE;
    }
}

void FocusFirstTabStop(HWND dialog)
{
    // An edit field gets its whole text selected.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (first && IsWindowEnabled(first)) SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

std::unique_ptr<FormWindow> CreateFormWindow(Form& form)
{
    return std::make_unique<Win32FormWindow>(form);
}

HWND WindowOf(Form& form)
{
    return static_cast<Win32FormWindow&>(form.Window()).Handle();
}

HWND ControlWindow(Form& form, int control)
{
    return static_cast<Win32FormWindow&>(form.Window()).Item(control);
}

void SetOffsetFromCentre(Form& form, int offset)
{
    static_cast<Win32FormWindow&>(form.Window()).SetOffsetFromCentre(offset);
}
