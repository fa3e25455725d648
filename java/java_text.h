#ifndef QUILLET_JAVA_JAVA_TEXT_H
#define QUILLET_JAVA_JAVA_TEXT_H

#include <jni.h>

namespace quillet::java {

// The modified UTF-8 bytes of a Java string, held for the life of this object and given back
// to the JVM on every path. A null string raises NullPointerException; a failed
// GetStringUTFChars leaves the JVM's pending OutOfMemoryError. Either way ok() is false, and the
// native must return without calling the library.
class JavaText {
 public:
  JavaText(JNIEnv* env, jstring text);
  ~JavaText();
  JavaText(const JavaText&) = delete;
  JavaText& operator=(const JavaText&) = delete;

  bool ok() const { return chars_ != nullptr; }
  const char* get() const { return chars_; }

 private:
  JNIEnv* env_;
  jstring text_;
  const char* chars_ = nullptr;
};

}  // namespace quillet::java

#endif
