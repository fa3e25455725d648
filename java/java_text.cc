/*
 * Pairs each successful GetStringUTFChars with one release, a null chars_ marking that there is
 * nothing to release.
 */
#include "java/java_text.h"

namespace quillet::java {

JavaText::JavaText(JNIEnv* env, jstring text) : env_(env), text_(text) {
  if (text == nullptr) {
    jclass npe = env->FindClass("java/lang/NullPointerException");
    // If FindClass fails, its own exception is already pending.
    if (npe != nullptr) env->ThrowNew(npe, "quillet: a text argument is null");
    return;
  }
  chars_ = env->GetStringUTFChars(text, nullptr);
}

JavaText::~JavaText() {
  if (chars_ != nullptr) env_->ReleaseStringUTFChars(text_, chars_);
}

}  // namespace quillet::java
