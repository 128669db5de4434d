/*
 * Describes an escaped exception in a dialog and carries out the user's choice. report() shows
 * what text() composes, with the exception's type from typeName(), then runs the save callback,
 * and only then acts on the answer, because Abort may end the process. Both callbacks are
 * optional. The internal error code is read from the shared state for the text and reset when the
 * user goes on.
 */
#include "app/ErrorReport.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "app/AppState.h"
#include "platform/InternalError.h"
#include "platform/UserDialogs.h"

namespace {

// "std::runtime_error" rather than the compiler's "St13runtime_error".
QString demangled(const char* name) {
    int status = 0;
    // __cxa_demangle returns a buffer allocated with malloc, so it must be released with free, not
    // delete. If it fails, the raw name is used.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && readable ? readable.get() : name);
}

} // namespace

// An exception_ptr cannot be inspected directly, so it is rethrown and caught by type, with
// CUserException tried first. The pointer must not be null.
QString ErrorReport::typeName(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const CUserException&) {
        return "CUserException";
    } catch (const std::exception& e) {
        return demangled(typeid(e).name());
    } catch (...) {
        return "unknown";
    }
}

QString ErrorReport::text(std::exception_ptr exception, const Context& context) const {
    QString text = "An unhandled/internal error occurred in your program.\n\n";
    text += QString("type\t%1\n").arg(typeName(exception));
    // The width is a minimum, padded with zeros, and the prefix is put back to lower case after
    // toUpper(): 1000 at width 4 gives 0x03E8.
    auto hex = [](quint64 value, int width) {
        return QString("0x%1")
            .arg(value, width, 16, QLatin1Char('0'))
            .toUpper()
            .replace("0X", "0x");
    };
    // The cast to 32 bits keeps a negative code at eight digits: -1 shows as 0xFFFFFFFF.
    text +=
        QString("HWND\t%1\nmsg\t%2\nwParam\t%3\nlParam\t%4\nInternal\t%5")
            .arg(hex(context.window, 4), hex(context.message, 4), hex(context.wParam, 8),
                 hex(context.lParam, 8), hex(static_cast<quint32>(m_state.internalErrorCode), 8));
    text += "\nVersion\t00.15.00";
    text += "\n\nPlease send the above information to the author.";
    text += "\n         See the documentation on how to contact the author.";
    text += "\n\nSelect:\n\tAbort \tto terminate the program;";
    text += "\n\tRetry \tto let MFC handle the error; or";
    text += "\n\tIgnore \tto ignore it and continue.";
    text += "\n\nAfter this dialog, you'll have a chance to save modified documents.";
    return text;
}

void ErrorReport::report(std::exception_ptr exception, const Context& context) {
    const UserDialogs::Answer answer =
        UserDialogs::message(text(exception, context), UserDialogs::Icon::Critical,
                             UserDialogs::Buttons::AbortRetryIgnore, "Error!");
    if (m_saveModified)
        m_saveModified();
    switch (answer) {
    case UserDialogs::Answer::Abort:
        // Without a callback the process ends at once: _Exit runs no destructors or exit handlers,
        // so anything to be saved must have been saved above.
        if (m_terminate)
            m_terminate();
        else
            std::_Exit(EXIT_FAILURE);
        break;
    case UserDialogs::Answer::Retry:
        // The default handling says nothing for the internal error and shows the message of
        // any other error.
        try {
            std::rethrow_exception(exception);
        } catch (const CUserException&) {
        } catch (const std::exception& e) {
            UserDialogs::message(QString::fromLocal8Bit(e.what()), UserDialogs::Icon::Critical);
        } catch (...) {
            UserDialogs::message("An unknown error occurred.", UserDialogs::Icon::Critical);
        }
        break;
    default:
        // Reached for Ignore and any answer not handled above. Retry leaves the code as it was.
        m_state.internalErrorCode = -1;
        break;
    }
}
