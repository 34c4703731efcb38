#include "support/png.h"

#ifdef TARVO_WITH_PNG
#include <png.h>

#include <csetjmp>
#include <cstdio>
#endif

bool readIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
#ifdef TARVO_WITH_PNG
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        error = path + " is no readable PNG";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                   png_get_bit_depth(png, info) == 8;
    if (indexed) {
        image.width = int(png_get_image_width(png, info));
        image.height = int(png_get_image_height(png, info));
        image.pixels.assign(std::size_t(image.width) * image.height, 0);
        for (int row = 0; row < image.height; ++row)
            png_read_row(png, image.pixels.data() + std::size_t(row) * image.width, nullptr);
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        image.palette.clear();
        for (int i = 0; i < count; ++i)
            image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
        png_bytep alpha = nullptr;
        int alphas = 0;
        image.alpha.clear();
        if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) != 0)
            image.alpha.assign(alpha, alpha + alphas);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!indexed) error = path + " is no 8-bit indexed PNG";
    return indexed;
#else
    error = "cannot read " + path + ": this build has no PNG support";
    image = {};
    return false;
#endif
}
