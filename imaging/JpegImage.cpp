#include "imaging/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <jpeglib.h>

#include <QFile>

#include "loader/LibraryFunction.h"

namespace vesperon {
namespace {

// libjpeg reports a fault by calling error_exit, which must not return: we jump back to the step
// that was running. Everything that lives across the jump is plain C data, so no destructor is
// skipped; the steps below hold no C++ objects at all.
constexpr int kMaxScans = 1000;                 // a progressive file with more is a decoding bomb
constexpr long kMaxLibjpegMemory = 256L << 20;  // working memory libjpeg may take

// The library whose header we were built with (its API version names it).
constexpr const char* kLibjpeg = JPEG_LIB_VERSION == 90   ? "libjpeg.so.9"
                                 : JPEG_LIB_VERSION == 80 ? "libjpeg.so.8"
                                 : JPEG_LIB_VERSION == 70 ? "libjpeg.so.7"
                                                          : "libjpeg.so.62";

// The pictures are decoded once, at start-up, and kept: libjpeg is loaded for each decoding and
// unloaded after it, so its code does not stay in memory for a day in the tray.
class Libjpeg {
public:
    Libjpeg() : handle_(dlopen(kLibjpeg, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) return;
        loaded_ = FindFunction(handle_, "jpeg_std_error", std_error) &&
                  FindFunction(handle_, "jpeg_CreateDecompress", create_decompress) &&
                  FindFunction(handle_, "jpeg_mem_src", mem_src) &&
                  FindFunction(handle_, "jpeg_read_header", read_header) &&
                  FindFunction(handle_, "jpeg_start_decompress", start_decompress) &&
                  FindFunction(handle_, "jpeg_read_scanlines", read_scanlines) &&
                  FindFunction(handle_, "jpeg_finish_decompress", finish_decompress) &&
                  FindFunction(handle_, "jpeg_destroy_decompress", destroy_decompress);
    }
    ~Libjpeg() {
        if (handle_) dlclose(handle_);
    }
    Libjpeg(const Libjpeg&) = delete;
    Libjpeg& operator=(const Libjpeg&) = delete;

    bool Loaded() const { return loaded_; }

    decltype(&jpeg_std_error) std_error = nullptr;
    decltype(&jpeg_CreateDecompress) create_decompress = nullptr;
    decltype(&jpeg_mem_src) mem_src = nullptr;
    decltype(&jpeg_read_header) read_header = nullptr;
    decltype(&jpeg_start_decompress) start_decompress = nullptr;
    decltype(&jpeg_read_scanlines) read_scanlines = nullptr;
    decltype(&jpeg_finish_decompress) finish_decompress = nullptr;
    decltype(&jpeg_destroy_decompress) destroy_decompress = nullptr;

private:
    void* handle_ = nullptr;
    bool loaded_ = false;
};

struct Decoder {
    jpeg_decompress_struct info;
    jpeg_error_mgr errorManager;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

Decoder* DecoderOf(j_common_ptr info) {
    // The error manager is the second member; reach the whole from the struct that libjpeg holds.
    return reinterpret_cast<Decoder*>(reinterpret_cast<char*>(info->err) - offsetof(Decoder, errorManager));
}

[[noreturn]] void Fail(j_common_ptr info) {
    Decoder* decoder = DecoderOf(info);
    (*info->err->format_message)(info, decoder->message);
    std::longjmp(decoder->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
    // Warnings mean corrupt or missing data that libjpeg would paper over with grey: we refuse the picture.
    if (level < 0) Fail(info);
}

void Silent(j_common_ptr) {}

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        Decoder* decoder = DecoderOf(info);
        std::snprintf(decoder->message, sizeof decoder->message, "The picture has too many scans.");
        std::longjmp(decoder->jump, 1);
    }
}

// Step 1: set up and read the header. False when libjpeg gave up.
bool ReadHeader(const Libjpeg& jpeg, Decoder* decoder, const unsigned char* data, unsigned long size) {
    if (setjmp(decoder->jump)) return false;
    jpeg.create_decompress(&decoder->info, JPEG_LIB_VERSION, sizeof decoder->info);
    decoder->info.mem->max_memory_to_use = kMaxLibjpegMemory;
    decoder->info.progress = &decoder->progress;
    jpeg.mem_src(&decoder->info, data, size);
    jpeg.read_header(&decoder->info, TRUE);
    decoder->info.out_color_space = JCS_EXT_RGB;
    return true;
}

// Step 2: decode every row into the caller's RGB buffer of the header's size.
bool ReadPixels(const Libjpeg& jpeg, Decoder* decoder, unsigned char* bits, long bytesPerLine) {
    if (setjmp(decoder->jump)) return false;
    jpeg_decompress_struct& info = decoder->info;
    jpeg.start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        info.output_components != 3) {
        std::snprintf(decoder->message, sizeof decoder->message, "The picture has an unexpected layout.");
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = bits + static_cast<long>(info.output_scanline) * bytesPerLine;
        if (jpeg.read_scanlines(&info, &row, 1) != 1) {
            std::snprintf(decoder->message, sizeof decoder->message, "The picture data ends early.");
            return false;
        }
    }
    jpeg.finish_decompress(&info);
    return true;
}

QImage Failed(QString* error, const QString& reason) {
    if (error) *error = reason;
    return {};
}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes, QString* error) {
    if (bytes.isEmpty()) return Failed(error, QStringLiteral("The picture file is empty."));
    const Libjpeg jpeg;
    if (!jpeg.Loaded()) {
        return Failed(
            error,
            QStringLiteral("The picture could not be read: %1 could not be loaded.").arg(QLatin1String(kLibjpeg)));
    }

    Decoder decoder;
    std::memset(&decoder, 0, sizeof decoder);
    decoder.info.err = jpeg.std_error(&decoder.errorManager);
    decoder.errorManager.error_exit = Fail;
    decoder.errorManager.emit_message = OnMessage;
    decoder.errorManager.output_message = Silent;
    decoder.progress.progress_monitor = OnProgress;

    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    bool ok = ReadHeader(jpeg, &decoder, data, static_cast<unsigned long>(bytes.size()));
    QImage image;
    if (ok) {
        const qint64 w = decoder.info.image_width;
        const qint64 h = decoder.info.image_height;
        if (w < 1 || h < 1 || w > kJpegMaxSide || h > kJpegMaxSide || w * h > kJpegMaxPixels) {
            std::snprintf(decoder.message, sizeof decoder.message, "The picture is too large (%lld by %lld).",
                          static_cast<long long>(w), static_cast<long long>(h));
            ok = false;
        } else {
            image = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB888);
            if (image.isNull()) {
                std::snprintf(decoder.message, sizeof decoder.message, "Not enough memory for the picture.");
                ok = false;
            }
        }
    }
    if (ok) ok = ReadPixels(jpeg, &decoder, image.bits(), static_cast<long>(image.bytesPerLine()));
    // Safe after a failure at any step, also before the struct was fully set up.
    jpeg.destroy_decompress(&decoder.info);
    if (!ok) {
        return Failed(error,
                      QStringLiteral("The picture could not be read: %1").arg(QString::fromLocal8Bit(decoder.message)));
    }
    return image;
}

QImage LoadJpegFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Failed(error,
                      QStringLiteral("The picture \"%1\" could not be opened: %2").arg(path, file.errorString()));
    }
    // A JPEG within our size limit is far smaller than this; do not read an arbitrary file whole.
    constexpr qint64 kMaxFileBytes = 64LL << 20;
    if (file.size() > kMaxFileBytes) {
        return Failed(error,
                      QStringLiteral("The picture \"%1\" is too large to be a picture of this program.").arg(path));
    }
    // Sized to the file: read(limit) would reserve the whole limit before reading a byte.
    const QByteArray bytes = file.read(file.isSequential() ? kMaxFileBytes : file.size());
    QString reason;
    QImage image = DecodeJpeg(bytes, &reason);
    if (image.isNull()) return Failed(error, QStringLiteral("%1 (%2)").arg(reason, path));
    return image;
}

}  // namespace vesperon
