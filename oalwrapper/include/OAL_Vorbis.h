#pragma once
// libvorbisfile's header, without the warnings for its unused static callback tables.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-variable"
#include <vorbis/vorbisfile.h>
#pragma GCC diagnostic pop
