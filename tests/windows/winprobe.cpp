/* SPDX-License-Identifier: MIT
 * What the Windows tests ask of the window system, as a person's tools would see it: every
 * top-level window (and the taskbar's children, where the tray icons live) with its class, styles,
 * place and title, one per line, tab-separated, UTF-8:
 *   hwnd  parent  visible  foreground  class  style  exstyle  left,top,right,bottom  title
 * where foreground is 1 for the foreground window and 2 when it also has the keyboard focus.
 * `winprobe.exe endsession` tells every top-level window that the session ends, as Windows does
 * at log-off: WM_QUERYENDSESSION, then WM_ENDSESSION to the windows that agreed. */
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <windows.h>

// 1 for the foreground window, 2 when keys typed now would reach it too.
static int foreground(HWND window) {
    if (window != GetForegroundWindow())
        return 0;
    GUITHREADINFO info;
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return 1;
    return info.hwndFocus == window || IsChild(window, info.hwndFocus) ? 2 : 1;
}

static void print_utf8(const wchar_t *text) {
    char bytes[1024];
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    if (length > 0)
        fputs(bytes, stdout);
}

static BOOL CALLBACK print_window(HWND window, LPARAM parent) {
    wchar_t class_name[256] = L"", title[512] = L"";
    RECT rect = {0, 0, 0, 0};
    GetClassNameW(window, class_name, 256);
    GetWindowTextW(window, title, 512);
    GetWindowRect(window, &rect);
    printf("%p\t%p\t%d\t%d\t", (void *)window, (void *)parent, IsWindowVisible(window) ? 1 : 0,
           foreground(window));
    print_utf8(class_name);
    printf("\t%08lx\t%08lx\t%ld,%ld,%ld,%ld\t", (unsigned long)GetWindowLongPtrW(window, GWL_STYLE),
           (unsigned long)GetWindowLongPtrW(window, GWL_EXSTYLE), rect.left, rect.top, rect.right,
           rect.bottom);
    print_utf8(title);
    printf("\n");
    if (!parent && wcscmp(class_name, L"Shell_TrayWnd") == 0)
        EnumChildWindows(window, print_window, (LPARAM)window);
    return TRUE;
}

static BOOL CALLBACK end_session(HWND window, LPARAM unused) {
    DWORD_PTR answer = 0;
    (void)unused;
    if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                            5000, &answer) &&
        answer)
        SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                            NULL);
    return TRUE;
}

int main(int argc, char **argv) {
    if (argc > 1 && strcmp(argv[1], "endsession") == 0)
        return EnumWindows(end_session, 0) ? 0 : 1;
    EnumWindows(print_window, 0);
    fflush(stdout);
    return 0;
}
