#ifndef QUILLET_JAVA_JAVA_OPTIONS_H
#define QUILLET_JAVA_JAVA_OPTIONS_H

#include "api/quillet.h"

namespace quillet::java {

// Fills the settings that every conversion started from Java uses: twenty labels "field0" to
// "field19", types "t", lengths "80", no password, a fixed info text, installation for
// userName afterwards, and databaseName as both the database's name and the output path. Each
// text is cut to its field's width less one byte and NUL-terminated; every other byte is zero.
void buildJavaOptions(ConversionOptions& options, const char* userName, const char* databaseName);

}  // namespace quillet::java

#endif
