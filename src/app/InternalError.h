#pragma once

#include <exception>

struct AppState;

// Raised where the program finds its own state inconsistent. It carries nothing: the code
// stored in InternalErrorCode beforehand is its only detail, shown by the error report.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "CUserException"; }
};

// Stores the diagnostic code, then raises the internal error.
[[noreturn]] void RaiseInternalError(AppState& state, int code);
// Raises the internal error and leaves the stored code as it was.
[[noreturn]] void RaiseInternalError();
