/* The machine-dependent part of the Java Native Interface for 32-bit Windows, where the JVM
 * calls natives with stdcall. The natives are exported through the library's module-definition
 * file at fixed ordinals, so JNIEXPORT adds no dllexport of its own. */
#ifndef QUILLET_JNI_MD_H
#define QUILLET_JNI_MD_H

#define JNIEXPORT
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef int jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
