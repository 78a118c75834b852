// SPDX-License-Identifier: GPL-3.0-or-later
// The HEIF module: encodes and decodes with libheif and the encoder plug-ins it loads, so that
// only processes that meet a HEIF file load them.
#include "core/heif/ECHEIFModule.h"

#include "core/export/writers/ECWriterSupport.h"

#include <QByteArray>
#include <QColorSpace>
#include <QFile>
#include <QImage>

#include <libheif/heif.h>

#include <memory>

namespace {

// Converts between QImage and HEIF bytes through libheif and hands the conversions out as one
// function table. Encoding checks the image, brings it to 8-bit sRGB, copies it row by row into a
// libheif image, encodes it with HEVC and collects the file in a byte array. Decoding runs the
// other way and checks the size before any pixels are decoded. The deleters let unique_ptr release
// each libheif object on every early return.
struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct OptionsDeleter {
    void operator()(heif_encoding_options* o) const { heif_encoding_options_free(o); }
};
struct NclxDeleter {
    void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};

QString reasonOf(const heif_error& error)
{
    return error.message ? QString::fromUtf8(error.message) : QStringLiteral("unknown error");
}

// The libheif write callback, where userdata is the QByteArray that encodedData passes to
// heif_context_write. It appends, so output that arrives in several pieces is joined in order.
heif_error appendToByteArray(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error { heif_error_Ok, heif_suberror_Unspecified, "Success" };
}

bool isEncoderAvailable()
{
    // The encoders are plug-ins that libheif loads in heif_init; the library stays
    // initialised for the process, so a deinit elsewhere cannot unload them under a run.
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    Q_UNUSED(initialised);
    return heif_have_encoder_for_format(heif_compression_HEVC) != 0;
}

QByteArray encodedData(const QImage& image, int quality, QString* errorMessage)
{
    if (!ECWriterSupport::checkImage(image, errorMessage))
        return {};
    // Besides answering early with a plain message, this call makes sure heif_init has run before
    // an encoder is requested below.
    if (!isEncoderAvailable()) {
        ECWriterSupport::fail(errorMessage, QStringLiteral("No HEVC encoder is available to write HEIF files."));
        return {};
    }

    // Alpha is written only if some pixel really uses it; an opaque image in an alpha format is
    // stored as plain RGB. The QImage format, the libheif chroma and the bytes per pixel below
    // must all follow this one flag.
    const bool withAlpha = ECWriterSupport::hasTransparentPixels(image);
    const QImage source
        = ECWriterSupport::imageInSRGB(image, withAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int width = source.width();
    const int height = source.height();

    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    heif_error error = heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder);
    // Ownership is taken before the error is looked at, so no return path leaks the encoder. The
    // image and handle pointers below follow the same pattern.
    std::unique_ptr<heif_encoder, EncoderDeleter> encoder(rawEncoder);
    if (error.code != heif_error_Ok || !encoder) {
        ECWriterSupport::fail(
            errorMessage, QStringLiteral("No HEVC encoder is available to write HEIF files: %1").arg(reasonOf(error)));
        return {};
    }
    heif_encoder_set_lossy_quality(encoder.get(), quality);

    heif_image* rawImage = nullptr;
    error = heif_image_create(width, height, heif_colorspace_RGB,
                              withAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage);
    std::unique_ptr<heif_image, ImageDeleter> heifImage(rawImage);
    // The plane is added only if the image was created; otherwise the first error is kept and
    // reported below.
    if (error.code == heif_error_Ok)
        error = heif_image_add_plane(heifImage.get(), heif_channel_interleaved, width, height, 8);
    if (error.code != heif_error_Ok) {
        ECWriterSupport::fail(errorMessage,
                              QStringLiteral("The HEIF image could not be prepared: %1").arg(reasonOf(error)));
        return {};
    }
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
    const int rowBytes = width * (withAlpha ? 4 : 3);
    // Rows are copied one at a time because both sides may pad them differently: at 10 RGB pixels
    // a row holds 30 bytes, while QImage starts a new one every 32. The cast keeps the offset from
    // overflowing int on large images.
    for (int y = 0; y < height; ++y)
        memcpy(plane + qsizetype(y) * stride, source.constScanLine(y), size_t(rowBytes));

    // Say that the pixels are sRGB with full-range values.
    std::unique_ptr<heif_color_profile_nclx, NclxDeleter> nclx(heif_nclx_color_profile_alloc());
    if (nclx) {
        heif_nclx_color_profile_set_color_primaries(nclx.get(), heif_color_primaries_ITU_R_BT_709_5);
        heif_nclx_color_profile_set_transfer_characteristics(nclx.get(), heif_transfer_characteristic_IEC_61966_2_1);
        heif_nclx_color_profile_set_matrix_coefficients(nclx.get(), heif_matrix_coefficients_ITU_R_BT_601_6);
        nclx->full_range_flag = 1;
    }
    std::unique_ptr<heif_encoding_options, OptionsDeleter> options(heif_encoding_options_alloc());
    options->save_alpha_channel = withAlpha ? 1 : 0;
    // The options only borrow this pointer, so nclx has to outlive the encode call. If its
    // allocation failed, null is passed and encoding continues without an explicit profile.
    options->output_nclx_profile = nclx.get();

    heif_image_handle* rawHandle = nullptr;
    // The encoded image is stored in the context, which is what heif_context_write serialises
    // later; the handle is kept only to be released.
    error = heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), options.get(), &rawHandle);
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
    if (error.code != heif_error_Ok) {
        ECWriterSupport::fail(errorMessage,
                              QStringLiteral("The HEIF image could not be encoded: %1").arg(reasonOf(error)));
        return {};
    }

    QByteArray data;
    heif_writer writer;
    // Version 1 of the writer interface consists of the write callback alone.
    writer.writer_api_version = 1;
    writer.write = appendToByteArray;
    error = heif_context_write(context.get(), &writer, &data);
    // A write that reports success but delivered no bytes is treated as a failure too, so an empty
    // array always means an error to the caller.
    if (error.code != heif_error_Ok || data.isEmpty()) {
        ECWriterSupport::fail(errorMessage,
                              QStringLiteral("The HEIF file could not be assembled: %1").arg(reasonOf(error)));
        return {};
    }
    return data;
}

QImage imageFromData(const QByteArray& data, QString* errorMessage)
{
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    // The context reads straight from the caller's bytes, so data must stay alive and unchanged
    // while it exists. That holds here because the context is local to this call.
    heif_error error
        = heif_context_read_from_memory_without_copy(context.get(), data.constData(), size_t(data.size()), nullptr);
    heif_image_handle* rawHandle = nullptr;
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
    if (error.code != heif_error_Ok) {
        ECWriterSupport::fail(errorMessage, QStringLiteral("The HEIF data cannot be read: %1").arg(reasonOf(error)));
        return {};
    }
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    // The dimensions come from the file, so they are checked before the decoder and QImage
    // allocate memory for them.
    if (!ECWriterSupport::isSizeAllowed(QSize(width, height))) {
        ECWriterSupport::fail(errorMessage,
                              QStringLiteral("The HEIF image of %1 × %2 pixels is too large.").arg(width).arg(height));
        return {};
    }
    const bool withAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    // Asking for interleaved RGB or RGBA makes libheif convert from the file's own colour layout,
    // which lets the rows be copied straight into the matching QImage format.
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                              withAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    std::unique_ptr<heif_image, ImageDeleter> heifImage(rawImage);
    if (error.code != heif_error_Ok) {
        ECWriterSupport::fail(errorMessage,
                              QStringLiteral("The HEIF image cannot be decoded: %1").arg(reasonOf(error)));
        return {};
    }
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(heifImage.get(), heif_channel_interleaved, &stride);
    QImage result(width, height, withAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    // A QImage is null when its buffer could not be allocated, and scanLine must not be written to
    // then.
    if (!plane || result.isNull()) {
        ECWriterSupport::fail(errorMessage, QStringLiteral("The HEIF image cannot be decoded."));
        return {};
    }
    const int rowBytes = width * (withAlpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
        memcpy(result.scanLine(y), plane + qsizetype(y) * stride, size_t(rowBytes));
    // This tags the pixels without changing their values. It comes before the format conversion so
    // that the returned image carries the tag. The copy above also makes the result independent of
    // heifImage, which is released on return.
    result.setColorSpace(QColorSpace::SRgb);
    return result.convertToFormat(withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

// C linkage keeps the exported name unmangled, so it can be found by the string in
// ECHEIFModule::symbol(); the two must stay identical.
extern "C" Q_DECL_EXPORT const ECHEIFModule::Functions* ecHEIFModuleFunctions()
{
    // The order of the entries must match the members of Functions. The table is static, so the
    // returned pointer stays valid as long as the module is loaded.
    static const ECHEIFModule::Functions functions { &isEncoderAvailable, &encodedData, &imageFromData };
    return &functions;
}
