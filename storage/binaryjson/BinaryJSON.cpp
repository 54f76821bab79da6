/*
 * Function-local statics build each shared object on its first call, and the registry, being
 * constructed before the reader and writer that point to it, outlives both.
 */
#include "storage/binaryjson/BinaryJSON.h"

namespace MetaEngine::StorageData {

TypeDescription& BinaryJSON::TypeDescriptor() {
    static TypeDescription descriptor;
    return descriptor;
}

BinaryJSONReader& BinaryJSON::Reader() {
    static BinaryJSONReader reader(TypeDescriptor());
    return reader;
}

BinaryJSONWriter& BinaryJSON::Writer() {
    static BinaryJSONWriter writer(TypeDescriptor());
    return writer;
}

}  // namespace MetaEngine::StorageData
