// The native entry the Android activity calls (through JNI) when it loads the game's library,
// before the engine starts: it makes the application delegate. Built only for Android.

#ifdef __ANDROID__

#include <android/log.h>
#include <jni.h>

#include <memory>

#include "game/shell/app_delegate.h"

namespace {

/// The one delegate of the process; a second call of the entry replaces it.
std::unique_ptr<AppDelegate> gAppDelegate;

}  // namespace

extern "C" JNIEXPORT void JNICALL lattice_leap_android_app_init(JNIEnv* env) {
    (void)env;
    __android_log_print(ANDROID_LOG_DEBUG, "main", "lattice-leap: native start-up");
    gAppDelegate.reset();  // an earlier delegate is destroyed before its replacement is made
    AppDelegate::configureEngine();
    gAppDelegate = std::make_unique<AppDelegate>();
}

#endif  // __ANDROID__
