/*
 * Turns the fixed-size record into raw bytes and back, and guards the length of its text fields.
 * bytes and overlay copy the struct's memory as it stands, so the order and size of the members
 * are the file format. The count is put together from single bytes, so its stored form does not
 * depend on the machine's byte order.
 */
#include "workspace/WorkspaceRecord.h"

#include <algorithm>
#include <cstring>

std::int32_t WorkspaceRecord::count() const {
    // Each byte is widened to unsigned before its shift, so a high top byte cannot overflow an
    // int. The bytes 50 00 00 00 (hex) give 80.
    const std::uint32_t value = std::uint32_t(countBytes[0]) | std::uint32_t(countBytes[1]) << 8 |
                                std::uint32_t(countBytes[2]) << 16 |
                                std::uint32_t(countBytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

void WorkspaceRecord::setCount(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        countBytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

QByteArray WorkspaceRecord::text(const char (&field)[kFieldSize]) {
    const void* end = std::memchr(field, 0, kFieldSize);
    const auto length = end ? static_cast<const char*>(end) - field : kFieldSize;
    return QByteArray(field, static_cast<qsizetype>(length));
}

bool WorkspaceRecord::setText(char (&field)[kFieldSize], const QByteArray& value) {
    if (value.size() > kMaxTextLength)
        return false;
    // Bytes after the terminator keep what they held; nothing reads them.
    std::memcpy(field, value.constData(), static_cast<size_t>(value.size()));
    field[value.size()] = 0;
    return true;
}

QByteArray WorkspaceRecord::bytes() const {
    return QByteArray(reinterpret_cast<const char*>(this), sizeof(WorkspaceRecord));
}

void WorkspaceRecord::overlay(const QByteArray& data) {
    // Data longer than the record is cut off at its 10760 bytes.
    const auto size = std::min<size_t>(static_cast<size_t>(data.size()), sizeof(WorkspaceRecord));
    std::memcpy(reinterpret_cast<char*>(this), data.constData(), size);
}
