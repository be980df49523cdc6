// Windows API stand-in: the subset of types and functions that the driver, the host stand-ins and
// the tools use. Behaviour follows the documented Windows behaviour; paths are mapped to Linux in
// the implementation only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

#define WIN32_API __attribute__((visibility("default")))

// Marks what a module exports, where the Windows compiler takes __declspec(dllexport): a module
// built with hidden visibility exports these and nothing else.
#define DECLSPEC_EXPORT __attribute__((visibility("default")))

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef wchar_t WCHAR;
typedef char CHAR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef DWORD* LPDWORD;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef void* HANDLE;

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
struct HWND__;
typedef HWND__* HWND;
struct HRSRC__;
typedef HRSRC__* HRSRC;
typedef void* HGLOBAL;
typedef void (*FARPROC)();

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#define MAX_PATH 260
#define WINAPI
#define CALLBACK
#define APIENTRY

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

typedef short SHORT;
typedef unsigned short USHORT;
typedef LONG* PLONG;
typedef unsigned int* PUINT;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef size_t SIZE_T;
typedef WORD ATOM;
typedef int errno_t;
#ifndef VOID
#define VOID void
#endif
#define CONST const

struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// ---------------------------------------------------------------------------------------------
// Errors (GetLastError codes)
#define ERROR_SUCCESS 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_GEN_FAILURE 31L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_DLL_INIT_FAILED 1114L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

extern "C" {
WIN32_API DWORD WINAPI GetLastError();
WIN32_API void WINAPI SetLastError(DWORD error);
}

// ---------------------------------------------------------------------------------------------
// Modules and dynamic binding
extern "C" {
// A path without any folder is searched for: a loaded module of that name, the program's folder,
// the folder of SetDllDirectoryW (without one: the current folder), the folders of PATH.
WIN32_API HMODULE WINAPI LoadLibraryW(LPCWSTR path);
// Null or empty: back to the search without a folder of its own.
WIN32_API BOOL WINAPI SetDllDirectoryW(LPCWSTR folder);
WIN32_API BOOL WINAPI FreeLibrary(HMODULE module);
WIN32_API FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
WIN32_API HMODULE WINAPI GetModuleHandleW(LPCWSTR path);
WIN32_API DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
}

// ---------------------------------------------------------------------------------------------
// Resources. A type or name is either a text or a number below 0x10000 passed as a pointer.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_VERSION MAKEINTRESOURCEW(16)

extern "C" {
WIN32_API int WINAPI LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
WIN32_API HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
WIN32_API HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
WIN32_API LPVOID WINAPI LockResource(HGLOBAL data);
WIN32_API DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
}

// ---------------------------------------------------------------------------------------------
// Version information
#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VS_FFI_FILEFLAGSMASK 0x0000003Fu
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_APP 0x00000001u
#define VFT_DLL 0x00000002u
#define VER_PLATFORM_WIN32_NT 2

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
typedef OSVERSIONINFOW* LPOSVERSIONINFOW;

extern "C" {
WIN32_API DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR path, LPDWORD handle);
WIN32_API BOOL WINAPI GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, LPVOID block);
WIN32_API BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* value, PUINT length);
WIN32_API BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info);
}

// ---------------------------------------------------------------------------------------------
// Paths (C runtime)
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

extern "C" {
WIN32_API void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname,
                           wchar_t* ext);
WIN32_API errno_t _wsplitpath_s(const wchar_t* path, wchar_t* drive, size_t drive_size,
                                wchar_t* dir, size_t dir_size, wchar_t* fname, size_t fname_size,
                                wchar_t* ext, size_t ext_size);
WIN32_API void _wmakepath(wchar_t* path, const wchar_t* drive, const wchar_t* dir,
                          const wchar_t* fname, const wchar_t* ext);
}

// ---------------------------------------------------------------------------------------------
// Files
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)-1)
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define FILE_TYPE_UNKNOWN 0x0000u
#define FILE_TYPE_DISK 0x0001u
#define FILE_TYPE_CHAR 0x0002u
#define FILE_TYPE_PIPE 0x0003u

extern "C" {
WIN32_API FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
// When CreateFileW or WriteFile fails, errno keeps the Linux reason beside the Windows error code.
// As on Windows, opening never waits: a FIFO opened for reading without a writer is opened at once.
WIN32_API HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD share,
                                    LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                    DWORD flags, HANDLE template_file);
WIN32_API BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read,
                               LPOVERLAPPED overlapped);
WIN32_API BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written,
                                LPOVERLAPPED overlapped);
WIN32_API DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distance_high,
                                      DWORD method);
WIN32_API DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high);
// FILE_TYPE_DISK for a file, FILE_TYPE_CHAR for a device, FILE_TYPE_PIPE for a FIFO or socket;
// FILE_TYPE_UNKNOWN with an error for a handle that is none of ours.
WIN32_API DWORD WINAPI GetFileType(HANDLE file);
}

// What GetFileInformationByHandle tells of an open file. The volume serial number and the file
// index together name the file on this machine: two handles with the same three are the same
// file. Times count 100-nanosecond intervals since 1601-01-01 (UTC); a time the file system does
// not keep is zero (Linux keeps no creation time). A pipe handle (a FIFO or a socket) has no
// such information: the call fails with ERROR_INVALID_FUNCTION.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;
struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
typedef BY_HANDLE_FILE_INFORMATION* LPBY_HANDLE_FILE_INFORMATION;
extern "C" {
WIN32_API BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
WIN32_API BOOL WINAPI CloseHandle(HANDLE object);
WIN32_API BOOL WINAPI DeleteFileW(LPCWSTR path);
WIN32_API BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists);
WIN32_API DWORD WINAPI GetFileAttributesW(LPCWSTR path);
WIN32_API DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
}

// Moving and replacing files, within one file system. A read-only file is not replaced, as on
// Windows. ReplaceFileW gives the replacement the replaced file's permissions; it keeps no backup
// (`backup` must be null) and fails with ERROR_FILE_NOT_FOUND when there is no file to replace.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
extern "C" {
WIN32_API BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
WIN32_API BOOL WINAPI ReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                                   LPVOID exclude, LPVOID reserved);
}

// ---------------------------------------------------------------------------------------------
// Texts: formatting with the Microsoft wide conventions (%s and %c wide, %S/%hs/%hc narrow,
// %ls/%lc/%ws/%wc wide, %I64d and %I32d, 'l' on integers means 32 bits), and code pages.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

extern "C" {
WIN32_API int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
WIN32_API int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
WIN32_API int WINAPI wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
WIN32_API int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
WIN32_API UINT WINAPI GetACP();
WIN32_API int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length,
                                         LPWSTR wide, int wide_size);
WIN32_API int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length,
                                         LPSTR text, int text_size, LPCSTR default_char,
                                         LPBOOL used_default_char);
}

// ---------------------------------------------------------------------------------------------
// Message boxes
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_ICONHAND 0x00000010u
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

extern "C" {
WIN32_API int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
}

// ---------------------------------------------------------------------------------------------
// Interlocked counts (atomic, full barrier) and time
inline LONG InterlockedIncrement(LONG volatile* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

extern "C" {
WIN32_API DWORD WINAPI GetTickCount();
WIN32_API void WINAPI Sleep(DWORD milliseconds);
}

extern "C" {
WIN32_API DWORD WINAPI GetCurrentThreadId();
WIN32_API DWORD WINAPI GetCurrentProcessId();
WIN32_API int WINAPI MulDiv(int number, int numerator, int denominator);
}

// The window system, the graphics device interface and the common dialogs, as <windows.h>
// brings them in.
#include <windef.h>
#include <winuser.h>
#include <wingdi.h>
#include <commdlg.h>
