#pragma once

#include <QtGlobal>
#include <exception>
#include <functional>

// Where an exception that escaped a handler happened. The error report's lines name a window
// message; the nearest values here are the main window's id for "HWND", the type of the event
// being handled for "msg", the command number for "wParam" and 0 for "lParam".
struct ErrorContext {
    quint64 window = 0;
    quint32 message = 0;
    quint32 wParam = 0;
    quint32 lParam = 0;
};

// Reports an exception that escaped, with where it happened.
using ErrorReporter = std::function<void(std::exception_ptr, const ErrorContext&)>;
