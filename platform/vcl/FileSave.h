#pragma once
// Saving a file without loss: the new content goes to a temporary file beside
// the target, is flushed to disk, and replaces the target by a rename; then the
// folder is flushed, so that the rename survives a power cut. A write that
// fails half-way leaves the old file as it was.

#include <QByteArray>
#include <QString>

namespace kivo {

// Writes bytes to path. Returns false (and fills error when given) when the
// file could not be written; the old file is then untouched.
bool SaveFileLossless(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads a whole file. Returns false when it is missing or unreadable.
bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error = nullptr);

}  // namespace kivo
