#pragma once

#include <cstdint>
#include <exception>

// The diagnostic code of the last internal error, which the error report shows.
struct InternalErrorState {
    std::int32_t internalErrorCode = 0;
};

// Raised where the program finds its own state inconsistent. It carries nothing: the code
// stored in InternalErrorCode beforehand is its only detail, shown by the error report.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "CUserException"; }
};

// Stores the diagnostic code, then raises the internal error.
[[noreturn]] void RaiseInternalError(InternalErrorState& state, int code);
// Raises the internal error and leaves the stored code as it was.
[[noreturn]] void RaiseInternalError();
