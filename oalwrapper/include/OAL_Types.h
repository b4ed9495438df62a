#pragma once
// Types of the audio library's interface: start-up parameters, sample formats, distance models,
// log settings, data and filter kinds, and the callback table of custom streams.

#include <string>

class cOAL_Buffer;
class cOAL_CustomStream;
class cOAL_Device;
class cOAL_EFXManager;
class cOAL_Effect;
class cOAL_Effect_Reverb;
class cOAL_EffectSlot;
class cOAL_Filter;
class cOAL_Sample;
class cOAL_Source;
class cOAL_SourceManager;
class cOAL_Stream;

/// Format argument of the load operations.
enum eOAL_SampleFormat : int {
  eOAL_SampleFormat_Detect = 0,  ///< decide from the file name or the leading bytes
  eOAL_SampleFormat_Ogg = 1,
  eOAL_SampleFormat_Wav = 2,
  eOAL_SampleFormat_Invalid = 255,
};

enum eOAL_DistanceModel : int {
  eOAL_DistanceModel_Inverse = 0,
  eOAL_DistanceModel_Inverse_Clamped = 1,
  eOAL_DistanceModel_Linear = 2,
  eOAL_DistanceModel_Linear_Clamped = 3,
  eOAL_DistanceModel_Exponent = 4,
  eOAL_DistanceModel_Exponent_Clamped = 5,
  eOAL_DistanceModel_None = 6,
};

/// Where the library's log lines go.
enum eOAL_LogOutput : int {
  eOAL_LogOutput_File = 0,     ///< appended to the numbered log file in the home folder
  eOAL_LogOutput_Console = 1,  ///< standard output
};

/// Verbosity of a message, and the highest verbosity written.
enum eOAL_LogVerbose : int {
  eOAL_LogVerbose_None = 0,
  eOAL_LogVerbose_Low = 1,
  eOAL_LogVerbose_Medium = 2,
  eOAL_LogVerbose_High = 3,
};

/// Kind of a message; chooses its prefix.
enum eOAL_LogMsg : int {
  eOAL_LogMsg_Text = 0,
  eOAL_LogMsg_Command = 1,
  eOAL_LogMsg_Info = 2,
  eOAL_LogMsg_Error = 3,
};

enum eOAL_AudioDataType : int {
  eOAL_AudioDataType_Sample = 1,
  eOAL_AudioDataType_Stream = 2,
};

/// Which cached source value cOAL_Source::LowLevelSet hands to OpenAL.
enum eOAL_SourceParam : int {
  eOAL_SourceParam_Gain = 0,
  eOAL_SourceParam_Pitch = 1,
  eOAL_SourceParam_Position = 2,
  eOAL_SourceParam_Relative = 3,
  eOAL_SourceParam_Velocity = 4,
  eOAL_SourceParam_Buffer = 5,
};

enum _eOALFilterType {
  eOALFilterType_LowPass = 0,
  eOALFilterType_HighPass = 1,
  eOALFilterType_BandPass = 2,
  eOALFilterType_Null = 3,
};

/// Start-up parameters of OAL_Init. The fields marked "caller" have no meaning of their own
/// here; the defaults below are the library's own stream settings and a 32-voice pool.
class cOAL_Init_Params {
 public:
  std::string msDeviceName;   ///< empty opens the system's default device
  int mlMinMajorVersion = 1;  ///< lowest acceptable ALC version
  int mlMinMinorVersion = 1;
  int mlOutputFreq = 44100;          ///< caller; Hz
  bool mbUseThread = true;           ///< caller; run the stream updater thread and lock sources
  int mlUpdateFreq = 10;             ///< caller; updater passes per second (0 or less: 10)
  int mlNumSourcesHint = 32;         ///< caller; -1 asks for 4096 and is written back as 4096
  bool mbVoiceManagement = true;     ///< caller; a sound needs as many voices as it has channels
  int mlMinMonoSourcesHint = 0;      ///< caller; carried, never read
  int mlMinStereoSourcesHint = 0;    ///< caller; carried, never read
  int mlStreamingBufferSize = 4096;  ///< caller; bytes per stream buffer, taken when >= 4096
  int mlStreamingBufferCount = 4;    ///< caller; buffers per stream, taken when > 0
  bool mbUseEFX = false;
  int mlNumSlotsHint = 4;
  int mlNumSendsHint = 4;
  int mlSlotUpdateFreq = 15;
  /// Opens no output device: the mix runs in step with the clock, as on a sound card, and is
  /// dropped. For machines where no device can be opened.
  bool mbSilentOutput = false;
  /// Opens no output device and runs no thread of the library's: nothing is mixed until the
  /// caller mixes the next frames with OAL_RenderFrames, and streams are refilled only by
  /// OAL_Update. Sound then advances with the frames the caller renders, never with the clock.
  /// Overrides mbSilentOutput and mbUseThread.
  bool mbSteppedOutput = false;
};

/// Callbacks of a custom stream; every entry may be null. The first argument is the user data.
struct tStreamCallbacks {
  void (*InitCallback)(void* apUserData);
  double (*GetTimeCallback)(void* apUserData);
  /// afPos is a fraction of the length, 0 to 1.
  void (*SeekCallback)(void* apUserData, float afPos, bool abForceRebuffer);
  /// Decodes into apPCMBuffer (alBufferSize bytes), feeds apBuffer, sets *apEOF at the end of the data;
  /// true when it filled the buffer.
  bool (*StreamCallback)(void* apUserData, cOAL_Buffer* apBuffer, void* apPCMBuffer, int alBufferSize, bool* apEOF);
  void (*DestroyCallback)(void* apUserData);
};

struct tStreamInfo {
  int mlChannels;
  int mlFrequency;     ///< Hz
  int mlFormat;        ///< OpenAL buffer format
  int mlSamples;       ///< sample frames
  double mfTotalTime;  ///< seconds
};
