// Preloaded by tools/fp_traps.sh: turns on the processor's floating-point traps for invalid
// operations (0/0, the square root of a negative number, infinity minus infinity, ...) and
// divisions by zero, and reports each trap in the program's own code with its call stack on the
// standard error stream ("fp-trap:" lines). Such an operation makes a value that is not a number,
// which then spreads through positions, volumes and sounds without any error.
//
// Libraries (the GL driver's compiled shaders, the audio mixer) make such values on purpose. A
// trap there, and after each report, runs the one instruction again with the traps masked and
// then single-steps once to turn them back on, so that every thread is checked all the time.
// Threads copy the state of the thread that makes them, so the traps are on in all of them.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fenv.h>
#include <link.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ucontext.h>
#include <unistd.h>

static uintptr_t gStart, gEnd;                        // the main program's code
static const unsigned kMxcsrMasks = 0x0080 | 0x0200;  // invalid, zero divide
static const unsigned kMxcsrFlags = 0x3F;
static const unsigned kX87Masks = 0x01 | 0x04;
static const unsigned long kTrapFlag = 0x100;
static __thread int gStepping __attribute__((tls_model("initial-exec")));

static int FindProgram(struct dl_phdr_info* apInfo, size_t alSize, void* apData) {
  (void)alSize;
  (void)apData;
  if (apInfo->dlpi_name != NULL && apInfo->dlpi_name[0] != 0) return 0;
  for (int i = 0; i < apInfo->dlpi_phnum; ++i) {
    const ElfW(Phdr)* pHeader = &apInfo->dlpi_phdr[i];
    if (pHeader->p_type != PT_LOAD || !(pHeader->p_flags & PF_X)) continue;
    const uintptr_t lStart = apInfo->dlpi_addr + pHeader->p_vaddr;
    if (gStart == 0 || lStart < gStart) gStart = lStart;
    if (lStart + pHeader->p_memsz > gEnd) gEnd = lStart + pHeader->p_memsz;
  }
  return 1;
}

static void Report(uintptr_t alPc) {
  char sLine[96];
  const int lLength = snprintf(sLine, sizeof sLine, "fp-trap: in the program at %p, called from:\n", (void*)alPc);
  if (write(2, sLine, (size_t)lLength) < 0) return;
  void* vFrames[24];
  const int lFrames = backtrace(vFrames, 24);
  backtrace_symbols_fd(vFrames, lFrames, 2);
}

static void OnTrap(int alSignal, siginfo_t* apInfo, void* apContext) {
  (void)alSignal;
  (void)apInfo;
  ucontext_t* pContext = (ucontext_t*)apContext;
  const uintptr_t lPc = (uintptr_t)pContext->uc_mcontext.gregs[REG_RIP];
  if (lPc >= gStart && lPc < gEnd) Report(lPc);
  pContext->uc_mcontext.fpregs->mxcsr = (pContext->uc_mcontext.fpregs->mxcsr | kMxcsrMasks) & ~kMxcsrFlags;
  pContext->uc_mcontext.fpregs->cwd |= kX87Masks;
  pContext->uc_mcontext.fpregs->swd &= ~kMxcsrFlags;
  pContext->uc_mcontext.gregs[REG_EFL] |= kTrapFlag;
  gStepping = 1;
}

static void OnStep(int alSignal, siginfo_t* apInfo, void* apContext) {
  (void)alSignal;
  (void)apInfo;
  if (!gStepping) return;
  gStepping = 0;
  ucontext_t* pContext = (ucontext_t*)apContext;
  pContext->uc_mcontext.gregs[REG_EFL] &= ~kTrapFlag;
  pContext->uc_mcontext.fpregs->mxcsr &= ~(kMxcsrMasks | kMxcsrFlags);
  pContext->uc_mcontext.fpregs->cwd &= ~kX87Masks;
}

typedef int (*tSigaction)(int, const struct sigaction*, struct sigaction*);
static tSigaction RealSigaction(void) {
  static tSigaction pReal;
  if (pReal == NULL) pReal = (tSigaction)dlsym(RTLD_NEXT, "sigaction");
  return pReal;
}

static int gInstalled;

// Nothing else may take the two signals over (the test framework's crash report would).
int sigaction(int alSignal, const struct sigaction* apAction, struct sigaction* apOld) {
  if (gInstalled && apAction != NULL && (alSignal == SIGFPE || alSignal == SIGTRAP)) {
    if (apOld != NULL) memset(apOld, 0, sizeof *apOld);
    return 0;
  }
  return RealSigaction()(alSignal, apAction, apOld);
}

__attribute__((constructor)) static void Start(void) {
  // Only the test programs: ctest, which starts them, passes the preload on, and the programs a
  // test starts (a shell, the data generators' interpreter) do not get it, as they have their
  // own reasons to make such values and some test the flags that a trap clears.
  char sExe[4096];
  const ssize_t lLength = readlink("/proc/self/exe", sExe, sizeof sExe - 1);
  if (lLength <= 0) return;
  sExe[lLength] = 0;
  if (strstr(sExe, "/tests/test_") == NULL) return;
  unsetenv("LD_PRELOAD");
  dl_iterate_phdr(FindProgram, NULL);
  // The first call loads the unwinder, which must not happen inside a signal handler.
  void* vFrame[1];
  backtrace(vFrame, 1);
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  action.sa_sigaction = OnTrap;
  RealSigaction()(SIGFPE, &action, NULL);
  action.sa_sigaction = OnStep;
  RealSigaction()(SIGTRAP, &action, NULL);
  gInstalled = 1;
  feenableexcept(FE_INVALID | FE_DIVBYZERO);
}
