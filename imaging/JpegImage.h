#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vesperon {

// Largest picture accepted, so a hostile header cannot make us allocate gigabytes.
inline constexpr int kJpegMaxSide = 8192;
inline constexpr qint64 kJpegMaxPixels = 16 * 1024 * 1024;

// Decodes JPEG bytes with libjpeg into an RGB image. Any fault in the data (cut short, corrupt,
// not a JPEG, too large) gives a null image and, when asked, a plain description in `error`.
QImage DecodeJpeg(const QByteArray& bytes, QString* error = nullptr);

// The same for a file on disk or a compiled-in resource (":/pictures/NAME").
QImage LoadJpegFile(const QString& path, QString* error = nullptr);

}  // namespace vesperon
