// The native methods of com.corvane.quillet.QuilletExporter. Each one turns its Java texts into
// the library's 8-bit texts and calls one exported operation; none keeps state of its own.
#include <jni.h>

#include "api/job.h"
#include "api/quillet.h"
#include "java/java_options.h"
#include "java/java_text.h"

using quillet::java::JavaText;

extern "C" {

JNIEXPORT jstring JNICALL Java_com_corvane_quillet_QuilletExporter_QltGetOnePalmUser(JNIEnv* env,
                                                                                     jclass,
                                                                                     jint index) {
  // Zeroed, so that a call that writes nothing gives Java an empty string.
  char name[50] = {};
  QltGetOnePalmUser(index, name, sizeof name);
  name[sizeof name - 1] = '\0';  // whatever the aide wrote, the text ends inside the buffer
  return env->NewStringUTF(name);
}

JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllPrep(JNIEnv* env, jclass,
                                                                           jstring sourcePath) {
  JavaText source(env, sourcePath);
  // The exception is already pending, so Java sees it thrown and never receives this 0.
  if (!source.ok()) return 0;
  return QltDllPrep(source.get());
}

// The second text is fetched only once the first is held, because JNI calls such as
// GetStringUTFChars must not be made with an exception pending. When creator is null, the early
// return still runs the destructor of source, which gives the path back.
JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllPrepPlusCreator(
    JNIEnv* env, jclass, jstring sourcePath, jstring creator) {
  JavaText source(env, sourcePath);
  if (!source.ok()) return 0;
  JavaText code(env, creator);
  if (!code.ok()) return 0;
  // Both texts stay held until the call has returned, as the destructors run after its result is
  // computed.
  return quillet::api::prepareJob(source.get(), code.get());
}

JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllConv(JNIEnv* env, jclass,
                                                                           jint handle,
                                                                           jstring userName,
                                                                           jstring databaseName) {
  // Declared outside the inner block because it must outlive the two texts: buildJavaOptions
  // copies them into its fields, so no pointer into JVM memory remains when the block ends.
  ConversionOptions options;
  {
    JavaText user(env, userName);
    if (!user.ok()) return 0;
    JavaText name(env, databaseName);
    if (!name.ok()) return 0;
    quillet::java::buildJavaOptions(options, user.get(), name.get());
  }  // both texts are given back before the conversion runs
  return QltDllConv(handle, &options);
}

JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllLastError(JNIEnv*, jclass) {
  return QltDllLastError();
}

// Java passes no argument; the library is always given 0.
JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllReset(JNIEnv*, jclass) {
  return QltDllReset(0);
}

// Both texts are obtained before the library is called, so a null in either place means that
// nothing is removed.
JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllRemoveInstallFile(
    JNIEnv* env, jclass, jstring first, jstring second) {
  JavaText one(env, first);
  if (!one.ok()) return 0;
  JavaText two(env, second);
  if (!two.ok()) return 0;
  return QltDllRemoveInstallFile(one.get(), two.get());
}

}  // extern "C"
