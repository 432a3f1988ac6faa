// Whether the tests run in the AddressSanitizer build, whose shadow memory
// makes limits on address space and resident memory meaningless.
#ifndef GRADECHECK_TESTS_SUPPORT_SANITIZER_BUILD_H_
#define GRADECHECK_TESTS_SUPPORT_SANITIZER_BUILD_H_

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

#endif  // GRADECHECK_TESTS_SUPPORT_SANITIZER_BUILD_H_
