// tinygltf's implementation, compiled once here. Images are never read or written, so
// the image codecs stay out (TINYGLTF_NO_STB_IMAGE and friends come from the build).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
