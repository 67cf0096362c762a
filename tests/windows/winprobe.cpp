/* SPDX-License-Identifier: MIT
 * What the Windows tests ask of the window system, as a person's tools would see it: every
 * top-level window (and the taskbar's children, where the tray icons live) with its class, styles,
 * place and title, one per line, tab-separated, UTF-8:
 *   hwnd  parent  visible  foreground  class  style  exstyle  left,top,right,bottom  title
 * where foreground is 1 for the foreground window and 2 when it also has the keyboard focus.
 * A message box (class #32770) has its text as a tenth field, its line ends and tabs written as
 * \n and \t.
 * `winprobe.exe endsession` tells every top-level window that the session ends, as Windows does
 * at log-off: WM_QUERYENDSESSION, then WM_ENDSESSION to the windows that agreed.
 * `winprobe.exe version` prints the Windows version the system reports: major.minor.build.
 * `winprobe.exe limited <program> [arguments]` runs a program as a user who is no administrator
 * (the caller's rights without the Administrators group) and returns its exit status.
 * `winprobe.exe shortcut <program> [arguments]` starts a program as a shortcut does: no console,
 * no standard handles.
 * `winprobe.exe clipboard` prints the clipboard's text. */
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
    if (!parent && wcscmp(class_name, L"#32770") == 0) {
        wchar_t text[4096] = L"";
        GetDlgItemTextW(window, 0xFFFF, text, 4096); // the message box's text
        printf("\t");
        for (wchar_t *c = text; *c; ++c) {
            const wchar_t one[2] = {*c, 0};
            if (*c == L'\n')
                fputs("\\n", stdout);
            else if (*c == L'\t')
                fputs("\\t", stdout);
            else if (*c != L'\r')
                print_utf8(one);
        }
    }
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

// The version as the system has it, which GetVersionEx hides from a program without a manifest.
static int print_version(void) {
    typedef LONG(WINAPI * get_version_t)(OSVERSIONINFOW *);
    OSVERSIONINFOW info;
    memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    get_version_t get_version =
        (get_version_t)(void *)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    if (!get_version || get_version(&info) != 0)
        return 1;
    printf("%lu.%lu.%lu\n", info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
    return 0;
}

// The command line after the word `command`, as it came (quoted arguments stay quoted).
static const wchar_t *arguments_after(const wchar_t *command) {
    const wchar_t *rest = wcsstr(GetCommandLineW(), command);
    if (!rest)
        return NULL;
    rest += wcslen(command);
    while (*rest == L' ')
        ++rest;
    return rest;
}

// Starts the command line after `command`, as `token`'s user (NULL: this one) and with
// `startup`; waits for its end and returns its exit status when `wait` is set.
static int run(const wchar_t *command, HANDLE token, STARTUPINFOW *startup, DWORD flags,
               BOOL wait) {
    const wchar_t *rest = arguments_after(command);
    if (!rest)
        return 103;
    wchar_t line[8192];
    wcsncpy(line, rest, 8191);
    line[8191] = 0;
    PROCESS_INFORMATION process;
    const BOOL started =
        token ? CreateProcessAsUserW(token, NULL, line, NULL, NULL, FALSE, flags, NULL, NULL,
                                     startup, &process)
              : CreateProcessW(NULL, line, NULL, NULL, FALSE, flags, NULL, NULL, startup, &process);
    if (!started)
        return 104;
    DWORD status = 0;
    if (wait) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)status;
}

// `limited`: with a token whose Administrators group only denies.
static int run_limited(void) {
    HANDLE token, limited;
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token) ||
        !CreateWellKnownSid(WinBuiltinAdministratorsSid, NULL, administrators, &size))
        return 101;
    SID_AND_ATTRIBUTES deny = {administrators, 0};
    if (!CreateRestrictedToken(token, DISABLE_MAX_PRIVILEGE, 1, &deny, 0, NULL, 0, NULL, &limited))
        return 102;
    STARTUPINFOW startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    return run(L"limited", limited, &startup, 0, TRUE);
}

// `shortcut`: as Explorer starts a shortcut's program, with no console and no standard handles.
static int run_as_shortcut(void) {
    FreeConsole(); // nor one of ours to join
    STARTUPINFOW startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES; // all three NULL
    return run(L"shortcut", NULL, &startup, DETACHED_PROCESS, FALSE);
}

static int print_clipboard(void) {
    if (!OpenClipboard(NULL))
        return 1;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t *text = data ? (const wchar_t *)GlobalLock(data) : NULL;
    if (text) {
        print_utf8(text);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text ? 0 : 1;
}

int main(int argc, char **argv) {
    if (argc > 1 && strcmp(argv[1], "endsession") == 0)
        return EnumWindows(end_session, 0) ? 0 : 1;
    if (argc > 1 && strcmp(argv[1], "clipboard") == 0)
        return print_clipboard();
    if (argc > 1 && strcmp(argv[1], "version") == 0)
        return print_version();
    if (argc > 2 && strcmp(argv[1], "limited") == 0)
        return run_limited();
    if (argc > 2 && strcmp(argv[1], "shortcut") == 0)
        return run_as_shortcut();
    EnumWindows(print_window, 0);
    fflush(stdout);
    return 0;
}
