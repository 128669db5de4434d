#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <QByteArray>

// The one workspace of the running program. The record is also the byte image of a ".klw"
// file: 10760 bytes, text fields of 128 bytes ended by a zero byte, the count little-endian.
struct WorkspaceRecord {
    static constexpr int kFieldSize = 128;
    static constexpr int kMaxTextLength = kFieldSize - 1;
    static constexpr int kMaxFiles = 80;
    static constexpr std::uint8_t kOpenMarker = 0xDE;

    std::uint8_t marker = 0;
    char name[kFieldSize] = {};
    char target[kFieldSize] = {};
    char source[kFieldSize] = {};
    std::uint8_t built = 0;
    // files[0] is the program Execute runs; files[1] to files[count] are the workspace's files.
    char files[kMaxFiles + 1][kFieldSize] = {};
    std::uint8_t padding[2] = {};
    std::uint8_t countBytes[4] = {};

    std::int32_t count() const;
    void setCount(std::int32_t value);

    bool isOpen() const { return marker != 0; }
    bool isLoaded() const { return marker == kOpenMarker; }

    // A field's text up to its terminator (or the whole field when it has none).
    static QByteArray text(const char (&field)[kFieldSize]);
    // Stores text of at most 127 bytes; returns false (and leaves the field alone) when longer.
    static bool setText(char (&field)[kFieldSize], const QByteArray& value);

    QByteArray bytes() const;
    // Overlays the first bytes of the record with data (a short file replaces only its bytes).
    void overlay(const QByteArray& data);
};

static_assert(sizeof(WorkspaceRecord) == 10760);
static_assert(offsetof(WorkspaceRecord, marker) == 0);
static_assert(offsetof(WorkspaceRecord, name) == 1);
static_assert(offsetof(WorkspaceRecord, target) == 129);
static_assert(offsetof(WorkspaceRecord, source) == 257);
static_assert(offsetof(WorkspaceRecord, built) == 385);
static_assert(offsetof(WorkspaceRecord, files) == 386);
static_assert(offsetof(WorkspaceRecord, files) + sizeof(WorkspaceRecord::files[0]) == 514);
static_assert(offsetof(WorkspaceRecord, padding) == 10754);
static_assert(offsetof(WorkspaceRecord, countBytes) == 10756);
