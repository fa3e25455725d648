// The native methods of com.corvane.quillet.QuilletExporter. Each one turns its Java texts into
// the library's 8-bit texts and calls one exported operation; none keeps state of its own.
#include <jni.h>

#include "api/job.h"
#include "api/quillet.h"
#include "java/java_options.h"
#include "java/java_text.h"

using quillet::java::JavaText;

namespace {

// Gives call the 8-bit texts of first and second and returns what it returns, or 0 without
// calling it when either text cannot be had (the JVM then has an exception pending). Both texts
// are given back before this returns.
template <typename Call>
jint withTexts(JNIEnv* env, jstring first, jstring second, Call call) {
  JavaText one(env, first);
  if (!one.ok()) return 0;
  JavaText two(env, second);
  if (!two.ok()) return 0;
  return call(one.get(), two.get());
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_corvane_quillet_QuilletExporter_QltGetOnePalmUser(JNIEnv* env,
                                                                                     jclass,
                                                                                     jint index) {
  char name[50] = {};  // QltGetOnePalmUser is given sizeof name as the buffer's size
  QltGetOnePalmUser(index, name, sizeof name);
  name[sizeof name - 1] = '\0';  // whatever the aide wrote, the text ends inside the buffer
  return env->NewStringUTF(name);
}

JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllPrep(JNIEnv* env, jclass,
                                                                           jstring sourcePath) {
  JavaText source(env, sourcePath);
  if (!source.ok()) return 0;
  return QltDllPrep(source.get());
}

JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllPrepPlusCreator(
    JNIEnv* env, jclass, jstring sourcePath, jstring creator) {
  return withTexts(env, sourcePath, creator, quillet::api::prepareJob);
}

JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllConv(JNIEnv* env, jclass,
                                                                           jint handle,
                                                                           jstring userName,
                                                                           jstring databaseName) {
  ConversionOptions options;
  const jint built =
      withTexts(env, userName, databaseName, [&](const char* user, const char* name) {
        quillet::java::buildJavaOptions(options, user, name);
        return jint{1};
      });
  return built != 0 ? QltDllConv(handle, &options) : 0;  // the texts are already given back
}

JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllLastError(JNIEnv*, jclass) {
  return QltDllLastError();
}

JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllReset(JNIEnv*, jclass) {
  return QltDllReset(0);
}

JNIEXPORT jint JNICALL Java_com_corvane_quillet_QuilletExporter_QltDllRemoveInstallFile(
    JNIEnv* env, jclass, jstring first, jstring second) {
  return withTexts(env, first, second, QltDllRemoveInstallFile);
}

}  // extern "C"
