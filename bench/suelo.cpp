// The floor of a gallery card, in plain C++ with libpng and no Qt: for
// each skin, read its .skin file and every bitmap it names, decode them,
// place them on a 240 x 320 picture, encode it as a PNG (no row filter,
// zlib level 1) and write it. What --gallery -j 1 is measured against.
//
// Usage: suelo COLLECTION N OUT_DIR   (COLLECTION/kNNNN/kN.skin, its bitmaps
// named as Bar\Taskbar.BMP and stored in lower case)
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that can't be opened gives an empty vector, the same as an empty file, so callers test
// the size instead of an error.
std::vector<unsigned char> Leer(const std::string &ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Little-endian. The top byte is widened to unsigned before its shift, since 128 or more moved up
// by 24 would not fit an int.
uint32_t U32(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// An uncompressed 24- or 32-bit BMP, bottom-up, as RGB rows; false otherwise.
bool Decodificar_bmp(const std::vector<unsigned char> &b, int &w, int &h, std::vector<unsigned char> &rgb)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed offsets read
    // below, up to 29, exist.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    const uint32_t datos = U32(&b[10]);
    w = int(U32(&b[18]));
    h = int(U32(&b[22]));
    const int bits = b[28] | b[29] << 8;
    // A top-down BMP stores a negative height and is turned away here.
    if (w <= 0 || h <= 0 || (bits != 24 && bits != 32))
        return false;
    // Rows are padded to a multiple of four bytes: at 24 bits, w = 5 gives 15, and (15 + 3) & ~3
    // makes 16.
    const size_t paso = (size_t(w) * size_t(bits / 8) + 3) & ~size_t(3);
    if (datos + paso * size_t(h) > b.size())
        return false;
    rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        const unsigned char *fila = &b[datos + paso * size_t(h - 1 - y)];
        for (int x = 0; x < w; ++x) {
            const unsigned char *p = fila + size_t(x) * size_t(bits / 8);
            unsigned char *o = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            // Pixels are stored blue, green, red; the fourth byte of a 32-bit one is skipped.
            o[0] = p[2], o[1] = p[1], o[2] = p[0];
        }
    }
    return true;
}

// Clips at the right and bottom edges only, so x0 must lie in 0..240 and y0 must not be negative.
// A bitmap 120 wide at x0 = 150 copies 90 pixels, 270 bytes, of each row.
void Poner(std::vector<unsigned char> &pantalla, const std::vector<unsigned char> &rgb, int w, int h, int x0, int y0)
{
    for (int y = 0; y < h && y0 + y < 320; ++y)
        std::memcpy(&pantalla[(size_t(y0 + y) * 240 + size_t(x0)) * 3], &rgb[size_t(y) * size_t(w) * 3],
                    size_t(std::min(w, 240 - x0)) * 3);
}

bool Escribir_png(const std::string &ruta, const std::vector<unsigned char> &pantalla)
{
    FILE *f = std::fopen(ruta.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in any later call by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, 240, 320, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < 320; ++y)
        png_write_row(png, &pantalla[size_t(y) * 240 * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only now.
    return std::fclose(f) == 0;
}

// The bitmaps a skin's lines name (a value ending in .bmp), as paths under
// its folder: separators turned and lower case, as the collection stores them.
std::vector<std::string> Mapas_de(const std::vector<unsigned char> &skin, const std::string &carpeta)
{
    std::vector<std::string> r;
    const std::string texto(skin.begin(), skin.end());
    size_t i = 0;
    while (i < texto.size()) {
        size_t fin = texto.find('\n', i);
        if (fin == std::string::npos)
            fin = texto.size();
        std::string linea = texto.substr(i, fin - i);
        i = fin + 1;
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        const size_t igual = linea.find('=');
        if (igual == std::string::npos || linea.size() - igual < 5)
            continue;
        std::string valor = linea.substr(igual + 1);
        std::transform(valor.begin(), valor.end(), valor.begin(),
                       [](unsigned char c) { return c == '\\' ? '/' : char(std::tolower(c)); });
        if (valor.size() > 4 && valor.compare(valor.size() - 4, 4, ".bmp") == 0)
            r.push_back(carpeta + '/' + valor);
    }
    return r;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const std::string coleccion = argv[1], salida = argv[3];
    const int n = std::atoi(argv[2]);
    for (int i = 0; i < n; ++i) {
        char nombre[32];
        std::snprintf(nombre, sizeof nombre, "/k%04d", i);
        const std::string carpeta = coleccion + nombre;
        const std::vector<unsigned char> skin = Leer(carpeta + "/k" + std::to_string(i) + ".skin");
        std::vector<unsigned char> pantalla(240 * 320 * 3, 255);
        int w = 0, h = 0, x = 0;
        std::vector<unsigned char> rgb;
        for (const std::string &mapa : Mapas_de(skin, carpeta))
            if (Decodificar_bmp(Leer(mapa), w, h, rgb)) {
                Poner(pantalla, rgb, w, h, w >= 240 ? 0 : x % 220, w >= 240 ? 0 : 4);
                x += w;
            }
        if (!Escribir_png(salida + nombre + ".png", pantalla))
            return 4;
    }
    return 0;
}
