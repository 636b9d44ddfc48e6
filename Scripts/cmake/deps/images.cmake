# Image libraries of the file package only (the core does not link them): Magick++, cairo's PDF
# surface, libturbojpeg's lossless transforms and libexif.
pkg_check_modules(KW_IMAGES REQUIRED IMPORTED_TARGET Magick++ cairo libturbojpeg libexif)
