/*
 * Throws CUserException, storing any code first so the catcher finds it.
 */
#include "platform/InternalError.h"

void RaiseInternalError(InternalErrorState& state, int code) {
    state.internalErrorCode = code;
    throw CUserException();
}

void RaiseInternalError() {
    throw CUserException();
}
