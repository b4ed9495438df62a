// Library start-up and shutdown, information queries, loading by format, and the listener.
#include <AL/alc.h>

#include "OAL_Sample.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

// 37 dashes and a newline, 38 characters, as long as the log's opened and closed lines; the length
// check after shutdown counts on that.
const char* const kBanner = "-------------------------------------\n";

// A complete WAV file in memory: 16-bit mono at 22050 Hz, holding 0.2 s of a 440 Hz tone. The
// tests below rely on its single channel and its length.
std::string WavImage() { return Wav(1, 22050, 16, Tone16(440, 22050, 0.2, 1, 0.5)); }

}  // namespace

TEST_CASE("start-up opens the default device, logs its steps and answers the information queries") {
  cOAL_Init_Params params = TestParams(16);
  params.msDeviceName = "";
  {
    // The inner block limits the lifetime of the library, so that the state and the log after
    // shutdown can be checked below it.
    Library library(params);
    const std::string log = LogText();
    // Searching backwards from position 0 can match only at position 0, so this asks whether the
    // log starts with the block.
    CHECK(log.rfind(std::string(kBanner) + "----- OpenAL Wrapper Log opened -----\n" + kBanner, 0) == 0);
    CHECK(log.find("[COMMAND] Initializing device: \"preferred\"...\n") != std::string::npos);
    CHECK(log.find("[INFO] Success.\n") != std::string::npos);
    CHECK(log.find("[INFO] \tALC_EXT_EFX\n") != std::string::npos);
    CHECK(log.find("[INFO] Created 16 Low Level Sources, 16 hinted\n") != std::string::npos);
    CHECK(log.find("[INFO] Launching updater thread...\n") != std::string::npos);

    CHECK(std::string(OAL_Info_GetDeviceName()) == gpDevice->GetDeviceName());
    CHECK_FALSE(std::string(OAL_Info_GetDeviceName()).empty());
    CHECK_FALSE(std::string(OAL_Info_GetVendorName()).empty());
    CHECK_FALSE(std::string(OAL_Info_GetRendererName()).empty());
    CHECK(OAL_Info_GetMajorVersion() == 1);
    CHECK(OAL_Info_GetMinorVersion() >= 1);
    CHECK(OAL_Info_GetNumSources() == 16);
    CHECK_FALSE(OAL_Info_IsEFXActive());
    CHECK(gpDevice->IsExtensionPresent(1));        // ALC_EXT_EFX
    CHECK(gpDevice->IsExtensionPresent(4));        // AL_EXT_OFFSET
    CHECK_FALSE(gpDevice->IsExtensionPresent(7));  // EAX
    CHECK(cOAL_Device::GetExtensionName(1) == "ALC_EXT_EFX");
    // Numbers that name no extension, too high or negative, give a fixed text.
    CHECK(cOAL_Device::GetExtensionName(13) == "No extension");
    CHECK(cOAL_Device::GetExtensionName(-1) == "No extension");
  }
  CHECK(gpDevice == nullptr);
  const std::string log = LogText();
  CHECK(log.find("[INFO] Cleaning up Source Manager...\n") != std::string::npos);
  // The closing block must be the very end of the log: from its start only three lines of 38
  // characters, 114 in all, may remain. If the block were absent, rfind would return npos and the
  // unsigned subtraction would wrap to size + 1, which fails too because the log is longer than
  // that.
  CHECK(log.size() - log.rfind(std::string(kBanner) + "----- OpenAL Wrapper Log closed -----\n" + kBanner) == 3 * 38);
  OAL_Close();  // a second close does nothing and logs nothing
  CHECK(LogText() == log);
}

// No Library is created here, so the calls run with gpDevice null. Pointer queries give null,
// numeric ones 0 and play calls -1; the calls without a result only have to return.
TEST_CASE("without a started library every function returns its empty value") {
  REQUIRE(gpDevice == nullptr);
  CHECK(OAL_Info_GetDeviceName() == nullptr);
  CHECK(OAL_Info_GetVendorName() == nullptr);
  CHECK(OAL_Info_GetRendererName() == nullptr);
  CHECK(OAL_Info_GetMajorVersion() == 0);
  CHECK(OAL_Info_GetNumSources() == 0);
  CHECK_FALSE(OAL_Info_IsEFXActive());
  CHECK(OAL_Sample_Load("x.wav") == nullptr);
  const std::string wav = WavImage();
  // The bytes are a valid WAV file, so the refusal comes from the missing device and not from the
  // data.
  CHECK(OAL_Sample_LoadFromBuffer(wav.data(), wav.size()) == nullptr);
  CHECK(OAL_Stream_Load(L"x.ogg") == nullptr);
  // Failure is -1 because handles of 0 and above count as success.
  CHECK(OAL_Sample_Play(-3, nullptr, 1, false, 10) == -1);
  CHECK(OAL_Stream_Play(-3, nullptr, 1, false) == -1);
  CHECK(OAL_Sample_GetChannels(nullptr) == 0);
  CHECK_FALSE(OAL_Source_IsPlaying(0));
  CHECK(OAL_Source_GetPriority(0) == 0);
  CHECK(OAL_Source_GetElapsedTime(0) == 0);
  CHECK(OAL_Source_GetGain(0) == 0);
  OAL_Source_Stop(0);
  OAL_Update();
  OAL_Listener_SetMasterVolume(1);
  CHECK(OAL_Filter_Create() == nullptr);
  // These need no device.
  CHECK(OAL_Info_GetStreamBufferSize() >= 4096);
  CHECK_FALSE(OAL_Info_GetOutputDevices().empty());
  CHECK_FALSE(OAL_Info_GetDefaultOutputDevice().empty());
}

// The stream settings outlive each Library, so a refused value leaves the one set by an earlier
// row. The rows therefore depend on their order, and moving one changes what the next must expect.
TEST_CASE("stream settings: small sizes and counts of 0 or less keep the values in effect") {
  struct Row {
    int size, count, expectedSize, expectedCount;
  };
  // Size and count are judged separately. 4095 is just under the limit and leaves 4096 in effect;
  // {100, -2} keeps 8192 and 3 from the row before; {65536, 0} takes the new size but keeps the
  // count of 3.
  const Row rows[] = {{4096, 4, 4096, 4}, {4095, 0, 4096, 4},   {8192, 3, 8192, 3},
                      {100, -2, 8192, 3}, {65536, 0, 65536, 3}, {4096, 4, 4096, 4}};
  for (const Row& row : rows) {
    CAPTURE(row.size);
    CAPTURE(row.count);
    cOAL_Init_Params params = TestParams(4);
    params.mlStreamingBufferSize = row.size;
    params.mlStreamingBufferCount = row.count;
    // Destroyed at the end of each pass, so every row goes through a full start-up and shutdown.
    Library library(params);
    CHECK(OAL_Info_GetStreamBufferSize() == row.expectedSize);
    CHECK(OAL_Info_GetStreamBufferCount() == row.expectedCount);
    CHECK(LogText().find("\tSetting queue length to " + std::to_string(row.expectedCount) + " buffers\n") !=
          std::string::npos);
  }
}

TEST_CASE("a sources hint of -1 asks for 4096 and gets what the device grants") {
  cOAL_Init_Params params = TestParams(-1);
  Library library(params);
  CHECK(library.mParams.mlNumSourcesHint == 4096);
  const int granted = OAL_Info_GetNumSources();
  CHECK(granted > 0);
  // Holds only on a device that grants fewer than 4096 sources; the logged error below depends on
  // the same limit.
  CHECK(granted < 4096);
  const std::string log = LogText();
  CHECK(log.find("Created " + std::to_string(granted) + " Low Level Sources, 4096 hinted\n") != std::string::npos);
  // Sources are generated one at a time until OpenAL refuses, so this error marks the normal end
  // of the count and start-up still succeeds.
  CHECK(log.find("[ERROR] alGenSources(1,&lTempSource[mlNumOfVoices]): cOAL_SourceManager::Initialize raised "
                 "AL_OUT_OF_MEMORY\n") != std::string::npos);
}

TEST_CASE("a failed start-up logs why, leaves no device and may be retried") {
  // OAL_Init is called directly here, since a failed start is the subject, so logging has to be
  // set up by hand before the first attempt.
  OAL_SetupLogging(true, eOAL_LogOutput_File, eOAL_LogVerbose_High, "failed_start");
  struct Row {
    const char* device;
    bool silent;
    int major, minor;
    const char* line;
  };
  // OpenAL reports version 1.1, so a minimum of 1.2 or 2.0 is refused, with silent output as well.
  // The last row asks for 1.1, which is granted, so that only the device name can make it fail.
  const Row rows[] = {{"", false, 1, 2, "[ERROR] Version required: 1.2\n"},
                      {"", false, 2, 0, "[ERROR] Version required: 2.0\n"},
                      {"", true, 2, 0, "[ERROR] Version required: 2.0\n"},
                      {"No Such Output Device", false, 1, 1, "[ERROR] Error opening device\n"}};
  for (const Row& row : rows) {
    CAPTURE(row.line);
    cOAL_Init_Params params = TestParams(4);
    params.msDeviceName = row.device;
    params.mbSilentOutput = row.silent;
    params.mlMinMajorVersion = row.major;
    params.mlMinMinorVersion = row.minor;
    CHECK_FALSE(OAL_Init(params));
    CHECK(gpDevice == nullptr);
    CHECK(LogText().find(row.line) != std::string::npos);
  }
  // A lower minimum lets this attempt succeed straight after four failures, with no OAL_Close
  // between them.
  cOAL_Init_Params params = TestParams(4);
  params.mlMinMinorVersion = 0;
  CHECK(OAL_Init(params));
  // Started by hand, so closed by hand: a device left open would break the tests that require
  // gpDevice to be null.
  OAL_Close();
  OAL_SetupLogging(false);
}

TEST_CASE("the silent output opens without a device and keeps time: a sample ends") {
  cOAL_Init_Params params = TestParams(4);
  params.mbSilentOutput = true;
  Library library(params);
  CHECK(LogText().find("[INFO] Attempting to open a silent output...\n") != std::string::npos);
  CHECK(OAL_Info_GetNumSources() == 4);
  const std::string wav = WavImage();
  cOAL_Sample* sample = OAL_Sample_LoadFromBuffer(wav.data(), wav.size());
  REQUIRE(sample != nullptr);
  const int handle = OAL_Sample_Play(-3, sample, 1.0f, false, 10);
  REQUIRE(handle >= 0);
  // The 0.2 s sample can end only if the silent output consumes audio as time passes; the limit
  // keeps a stalled output from hanging the test.
  CHECK(WaitUntil([&] { return !OAL_Source_IsPlaying(handle); }, 10));
}

TEST_CASE("samples and streams are loaded by the format the name or the bytes tell") {
  Library library(TestParams(4));
  const std::string dir = kestest::MakeTempDir("formats");
  kestest::WriteFile(dir + "/tone.wav", WavImage());
  kestest::WriteFile(dir + "/TONE.WAV", WavImage());
  kestest::WriteFile(dir + "/wave_named.ogg", WavImage());
  kestest::WriteFile(dir + "/noextension", WavImage());

  CHECK(cOAL_Device::DetectFormatByFileName(L"a.OGG") == eOAL_SampleFormat_Ogg);
  // Only what follows the last dot counts, and upper or lower case makes no difference.
  CHECK(cOAL_Device::DetectFormatByFileName(L"a.b.oga") == eOAL_SampleFormat_Ogg);
  CHECK(cOAL_Device::DetectFormatByFileName(L"a.Wav") == eOAL_SampleFormat_Wav);
  CHECK(cOAL_Device::DetectFormatByFileName(L"wav") == eOAL_SampleFormat_Wav);  // no dot: the whole name
  CHECK(cOAL_Device::DetectFormatByFileName(L"a.mp3") == eOAL_SampleFormat_Invalid);

  cOAL_Sample* sample = OAL_Sample_Load(dir + "/tone.wav");
  REQUIRE(sample != nullptr);
  CHECK(OAL_Sample_GetChannels(sample) == 1);
  CHECK(sample->GetTotalTime() == doctest::Approx(0.2).epsilon(0.001));
  CHECK(OAL_Sample_Load(dir + "/TONE.WAV") != nullptr);
  // An explicit format takes the place of the one told by the name; without it, the next line
  // fails on the same file.
  CHECK(OAL_Sample_Load(dir + "/noextension", eOAL_SampleFormat_Wav) != nullptr);
  CHECK(OAL_Sample_Load(dir + "/noextension") == nullptr);
  CHECK(OAL_Sample_Load(dir + "/wave_named.ogg") == nullptr);  // decoded as what the name says
  CHECK(OAL_Sample_Load(dir + "/tone.wav", eOAL_SampleFormat_Invalid) == nullptr);
  CHECK(OAL_Stream_Load(dir + "/tone.wav") == nullptr);  // streams are Ogg Vorbis only
  // The three successful loads above: tone.wav, TONE.WAV and noextension with its format given.
  // Failed loads must leave no entry behind.
  CHECK(gpDevice->GetSamples().size() == 3);

  const std::string wav = WavImage();
  CHECK(OAL_Sample_LoadFromBuffer(wav.data(), wav.size()) != nullptr);
  CHECK(OAL_Sample_LoadFromBuffer(wav.data(), wav.size(), eOAL_SampleFormat_Wav) != nullptr);
  CHECK(OAL_Sample_LoadFromBuffer(wav.data(), wav.size(), eOAL_SampleFormat_Ogg) == nullptr);
  CHECK(OAL_Sample_LoadFromBuffer(wav.data(), wav.size(), eOAL_SampleFormat_Invalid) == nullptr);
  // One byte short of the 12 that hold "RIFF", the size and "WAVE", so the format can't be
  // recognised.
  CHECK(OAL_Sample_LoadFromBuffer(wav.data(), 11) == nullptr);
  CHECK(OAL_Sample_LoadFromBuffer(nullptr, 100) == nullptr);
  // 4 + 24 + 7 = 35 bytes. A length of 34 cuts the last letter of the signature; all 35 carry it
  // whole, but no audio follows, so decoding has to fail.
  std::string oggLike = "OggS" + std::string(24, '\0') + "\x01vorbis";
  CHECK(OAL_Sample_LoadFromBuffer(oggLike.data(), 34) == nullptr);
  CHECK(OAL_Sample_LoadFromBuffer(oggLike.data(), oggLike.size()) == nullptr);
  if (HaveTool("oggenc")) {
    const std::string ogg = kestest::ReadFile(MakeOgg(dir, "tone", 0.3, 2));
    cOAL_Sample* fromMemory = OAL_Sample_LoadFromBuffer(ogg.data(), ogg.size());
    REQUIRE(fromMemory != nullptr);
    CHECK(OAL_Sample_GetChannels(fromMemory) == 2);
    // A sample loaded from memory has no path and carries this fixed name.
    CHECK(fromMemory->GetFilename() == L":buffer:");
    cOAL_Stream* stream = OAL_Stream_Load(dir + "/tone.ogg");
    REQUIRE(stream != nullptr);
    CHECK(OAL_Stream_GetChannels(stream) == 2);
    OAL_Stream_Unload(stream);
  }
  // Holds with or without oggenc: the WAV file never became a stream, and the Ogg stream was
  // unloaded.
  CHECK(gpDevice->GetStreams().empty());
  OAL_Sample_Unload(nullptr);
  OAL_Stream_Unload(nullptr);
}

TEST_CASE("a name the locale cannot convert fails the load with a log line") {
  Library library(TestParams(4));
  // The byte 0xE9 followed by a dot is neither ASCII nor valid UTF-8, so the conversion to a wide
  // name fails in such locales; one based on Latin-1 would accept it.
  CHECK(OAL_Sample_Load("caf\xe9.wav") == nullptr);
  CHECK(OAL_Stream_Load("caf\xe9.ogg") == nullptr);
  CHECK(
      LogText().find("[ERROR] Couldn't load sample 'caf\xe9.wav': its name can't be converted through the locale\n") !=
      std::string::npos);
  // The reason kept is that of the latest load, here the stream's.
  CHECK(OAL_GetLoadFailure() == "its name can't be converted through the locale");
}

TEST_CASE("the listener takes its position, velocity, orientation, master volume and distance model") {
  Library library(TestParams(4));
  const float pos[3] = {1, 2, 3}, vel[3] = {0, 0, -1}, forward[3] = {0, 0, -1}, up[3] = {0, 1, 0};
  const float forward2[3] = {1, 0, 0};
  OAL_Listener_SetAttributes(pos, vel, forward, up);
  // Null leaves a property as it was, so position and velocity keep the values from the first
  // call. A forward vector without its up vector is ignored as well.
  OAL_Listener_SetAttributes(nullptr, nullptr, forward2, nullptr);  // no up: orientation unchanged
  float value[6] = {};
  alGetListenerfv(AL_POSITION, value);
  CHECK((value[0] == 1 && value[1] == 2 && value[2] == 3));
  alGetListenerfv(AL_VELOCITY, value);
  CHECK(value[2] == -1);
  alGetListenerfv(AL_ORIENTATION, value);
  // OpenAL returns six floats, forward and then up, so index 2 is the z of forward and index 4 the
  // y of up.
  CHECK((value[0] == 0 && value[2] == -1 && value[4] == 1));

  // The volume is clamped to 0..1: 0.5 passes through, 2 becomes 1 and -1 becomes 0.
  const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
  for (const auto& volume : volumes) {
    OAL_Listener_SetMasterVolume(volume.first);
    // Starts at a value no row expects, so a query that wrote nothing would fail the check.
    float gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    CHECK(gain == volume.second);
  }
  const std::pair<eOAL_DistanceModel, ALenum> models[] = {
      {eOAL_DistanceModel_Inverse, AL_INVERSE_DISTANCE},
      {eOAL_DistanceModel_Linear_Clamped, AL_LINEAR_DISTANCE_CLAMPED},
      {eOAL_DistanceModel_Exponent, AL_EXPONENT_DISTANCE},
      {eOAL_DistanceModel_None, AL_NONE}};
  for (const auto& model : models) {
    OAL_SetDistanceModel(model.first);
    // Read back from OpenAL itself, which shows that the setting reached the library beneath the
    // wrapper.
    CHECK(alGetInteger(AL_DISTANCE_MODEL) == model.second);
  }
}
