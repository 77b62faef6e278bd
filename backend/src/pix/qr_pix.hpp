#pragma once
// A QR code image of a text (libqrencode makes the symbol; libvips writes the PNG).
#include <string>

namespace estudix::pix {

// PNG bytes: black modules on white, `escala` pixels each, with the four-module quiet zone around.
std::string qrPng(const std::string& texto, int escala = 8);

// The same image as a data: address the page can show in an <img>.
std::string qrDataUrl(const std::string& texto);

}  // namespace estudix::pix
