// PNG output through libpng, for frames read from an off-screen OpenGL buffer. A picture
// appears under its name only once it is complete.
#include "tools/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// Encodes the picture into `file`. libpng reports errors by a long jump back to the setjmp
// here, so this function holds no state of its own that the jump could leave behind.
static int EncodeRows(png_structp png, png_infop info, FILE* file, const uint8_t* pixels, int width,
                      int height) {
    if (setjmp(png_jmpbuf(png)) != 0) return 0;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // No row filter: libpng's choice of a filter for each row took half of the encoding
    // time. A frame is mostly runs of one colour, which deflate packs well unfiltered: the
    // default settings' frames come out 10-20% smaller, and the busiest ones (300 spinning
    // squares, culled) at most about a tenth larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, pixels + static_cast<size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    return 1;
}

// Writes the whole picture into the new file `path`; returns non-zero on success.
static int WriteNewFile(const char* path, const uint8_t* pixels, int width, int height) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return 0;
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        return 0;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    int ok = info ? EncodeRows(png, info, file, pixels, width, height) : 0;
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (std::fclose(file) != 0) ok = 0;
    return ok;
}

int WritePng(const char* path, const uint8_t* pixels, int width, int height) {
    // The temporary name lies in the picture's own folder, so the rename cannot cross file
    // systems; the process id keeps two runs on one folder apart.
    char temporary[4200];
    const int n = std::snprintf(temporary, sizeof temporary, "%s.%ld.part", path,
                                static_cast<long>(getpid()));
    if (n < 0 || static_cast<size_t>(n) >= sizeof temporary) {
        errno = ENAMETOOLONG;
        return 0;
    }
    errno = 0;
    if (WriteNewFile(temporary, pixels, width, height) && std::rename(temporary, path) == 0)
        return 1;
    const int reason = errno;
    std::remove(temporary);
    errno = reason;
    return 0;
}
