// The OpenAL back end on OpenAL Soft's null device: start-up, its fallbacks down to the silent
// output of a machine without a usable device, the listener,
// channels as the library sees them, samples and streams, files that cannot be decoded, and the
// gated sound environments.
#include <doctest/doctest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>

#include "../oalwrapper/OalTestSupport.h"
#include "../sound/SoundTestRig.h"
#include "OAL_Effect_Reverb.h"
#include "OAL_SourceManager.h"
#include "game/SetupVarContainer.h"
#include "impl/LowLevelSoundOpenAL.h"
#include "impl/OpenALSoundChannel.h"
#include "impl/OpenALSoundData.h"
#include "impl/OpenALSoundEnvironment.h"

using namespace kes;
using soundtest::cLogCapture;

namespace {

/// The OpenAL back end, the sound module and the resources module over one folder.
struct cOpenALRig {
  std::string msDir;
  // The order of these members matters: resources and sound take the addresses of members above
  // them, and destruction runs in reverse, so the sound module goes before the back end it plays
  // through.
  cLowLevelSoundOpenAL lowSound;
  cLowLevelResourcesSDL lowResources{nullptr};
  cResources resources{&lowResources, nullptr};
  cSound sound{&lowSound};

  // The defaults are ordinary stream settings. Only the start-up test passes others, to see how
  // values below 1 are handled.
  explicit cOpenALRig(const std::string& asTag, const std::string& asDevice = "", int alFreq = 10,
                      int alBufferCount = 2)
      : msDir(kestest::MakeTempDir(asTag)) {
    // The two modules point at each other: resources is given sound's address before sound is
    // initialised, and sound.Init then receives the ready resources.
    resources.Init(nullptr, nullptr, &sound, nullptr, nullptr);
    sound.Init(&resources, true, false, false, 16, alFreq, true, true, 0, 0, 262144, alBufferCount, false, asDevice);
  }
  void Write(const std::string& asName, const std::string& asBytes) {
    REQUIRE(kestest::WriteFile(msDir + "/" + asName, asBytes));
  }
  // Tests that look sounds up by name write their files first and call this afterwards. Tests that
  // hand the back end a full path can do without it.
  void Index() { resources.AddResourceDir(msDir, "*"); }
};

// A 440 Hz tone at 22050 samples a second, 16 bits each. Two seconds of mono are 44100 samples, or
// 88200 bytes, and tests rely on such lengths when they check play time.
std::string Tone(double afSeconds, int alChannels = 1) {
  return oaltest::Wav(alChannels, 22050, 16, oaltest::Tone16(440, 22050, afSeconds, alChannels, 0.4));
}

/// Environments switched on with an effect the test made, as a back end running EFX would.
class cEnvBackEnd : public cLowLevelSoundOpenAL {
 public:
  // The caller keeps ownership of the effect. Passing null detaches it, which has to happen before
  // the effect is destroyed.
  void Enable(cOAL_Effect_Reverb* apEffect) { SetEnvironmentEffect(apEffect); }
};

// The name inside is "hall" whichever file the text is written to, so tests tell environments
// apart by file name and by density and gain. The three different pan values show whether each
// lands in its own component.
std::string EnvFile(const std::string& asType, float afDensity, float afGain) {
  return "<SoundEnvironment><Main Type=\"" + asType + "\" Name=\"hall\"/><Parameters Density=\"" +
         std::to_string(afDensity) + "\" Gain=\"" + std::to_string(afGain) +
         "\" DecayHFLimit=\"1\" ReflectionsPan=\"1 2 3\"/></SoundEnvironment>";
}

}  // namespace

// Declared here because the test case below calls it before its definition.
void CheckStartLog(const std::string& sLog);

TEST_CASE("start-up logs the device; the name \"NULL\" fails first and falls back") {
  // The device opened at Init, or ahead of it with Init's settings or with others (then opened
  // again): the same lines in the same order, and Init's settings in force.
  enum eAhead { eAhead_None, eAhead_Same, eAhead_Other };
  for (const eAhead ahead : {eAhead_None, eAhead_Same, eAhead_Other}) {
    CAPTURE(ahead);
    // The capture begins before the device is opened ahead, so lines logged by that step and by
    // Init end up in one text, in the order they came.
    cLogCapture log("openal_init");
    if (ahead != eAhead_None) {
      cSetupVarContainer vars;
      vars.AddString("DeviceName", "NULL");
      vars.AddInt("MaxSoundChannels", 16);
      // The rig below passes 0 for this setting, so 0 matches it and 10 makes the device opened
      // ahead unfit for Init. The other values agree in both cases.
      vars.AddInt("StreamUpdateFreq", ahead == eAhead_Same ? 0 : 10);
      vars.AddInt("StreamBufferCount", -3);
      cLowLevelSoundOpenAL::OpenDeviceAhead(vars);
    }
    {
      // The inner scope destroys the rig before the log is read; otherwise "Exiting Sound Module"
      // would not be in the text yet.
      cOpenALRig rig("openal_init", "NULL", 0, -3);  // settings below 1 are taken as 1
      CHECK(rig.lowSound.IsInitialized());
      CHECK(OAL_Info_GetStreamBufferCount() == 1);
    }
    CheckStartLog(log.Text());
  }
}

TEST_CASE("a device opened ahead for an Init that never comes is closed with the back end") {
  cSetupVarContainer vars;
  // No settings are filled in, so the device is opened with whatever the back end uses for absent
  // values.
  cLowLevelSoundOpenAL::OpenDeviceAhead(vars);
  { cLowLevelSoundOpenAL lowSound; }
  // A null name means that no device is open. The back end's destructor must have closed it, since
  // Init never ran on that object.
  CHECK(OAL_Info_GetDeviceName() == nullptr);
  // Start-up from the beginning must still work after that, with nothing left over from the
  // abandoned device.
  cOpenALRig rig("openal_after_ahead");
  CHECK(rig.lowSound.IsInitialized());
}

// Checks that the lines appear in this order; other text may stand between them. Values that
// depend on the machine, such as the device name, are left out by listing just the start of their
// lines.
void CheckStartLog(const std::string& sLog) {
  const char* vLines[] = {"Initializing Sound Module\n",
                          " Initializing OpenAL.\n",
                          "  Trying to open audio device... ",
                          "ERROR: Failed to inialize Audio Trying fallback driver\n",
                          "Success!\n",
                          "  Device name: ",
                          "  Number of mono sources: ",
                          "  Vendor name: ",
                          "  Renderer: ",
                          "  OpenAL Version Supported: 1.1\n",
                          "  EFX: 0\n",
                          "  Output Devices: \n",
                          "Exiting Sound Module\n"};
  size_t lPos = 0;
  for (const char* sLine : vLines) {
    CAPTURE(sLine);
    const size_t lFound = sLog.find(sLine, lPos);
    CHECK(lFound != std::string::npos);
    // A missing line leaves the position where it was, so one failure does not make the lines
    // after it fail too.
    if (lFound != std::string::npos) lPos = lFound;
  }
  // First and last occurrence are the same, so the failure is logged once: the fallback is tried a
  // single time and works. The loop above has already caught the case of no occurrence at all.
  CHECK(sLog.find("Failed to inialize") == sLog.rfind("Failed to inialize"));
}

// Skipped in a normal run. The next test case starts it by this exact name in a process of its
// own, with the environment variables in place from the start, so the two strings must stay equal.
TEST_CASE("child: no usable device so sound is off and the game goes on" * doctest::skip()) {
  const char* sLog = std::getenv("KES_CHILD_LOG");
  REQUIRE(sLog != nullptr);
  // Sends the log to the file that the parent test reads once this process has ended.
  SetLogFile(cString::To16Char(sLog));
  const char* sDevice = std::getenv("KES_CHILD_DEVICE");
  // Without the variable the device name is empty; the parent sets it in just one of its two runs.
  cOpenALRig rig("openal_silent", sDevice ? sDevice : "");
  REQUIRE(rig.lowSound.IsInitialized());
  rig.Write("tone1.wav", Tone(0.2));
  rig.Index();
  rig.lowSound.SetListenerAttributes(cVector3f(1, 2, 3), cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0));
  rig.lowSound.SetVolume(0.5f);
  cSoundHandler* pHandler = rig.sound.GetSoundHandler();
  REQUIRE(pHandler->PlayGui("tone", false, 1) != nullptr);
  // Placed one unit from the listener at (1, 2, 3), so that a sound in the world is covered as
  // well as the GUI sound above.
  REQUIRE(pHandler->Play("tone", false, 1, cVector3f(2, 2, 3), 1, 10, eSoundDest_World, false, true) != nullptr);
  // The silent output keeps time: sounds end as they would on a sound card.
  CHECK(oaltest::WaitUntil(
      [&] {
        // The condition drives the module itself: each poll moves the game on by 0.01 s. Without
        // this call nothing in the test would advance the sound module.
        rig.sound.Update(0.01f);
        return !pHandler->IsPlaying("tone");
      },
      10));
}

TEST_CASE("no usable device: a warning that sound is off, and the game goes on") {
  const std::string sDir = kestest::MakeTempDir("openal_silent");
  // No file for the wave writer: the one back end allowed can't open.
  REQUIRE(kestest::WriteFile(sDir + "/alsoft.conf", "[general]\n"));
  // No back end at all; the wave writer, which can't open here, and a device name in the
  // settings that names nothing.
  const std::string vEnvironments[] = {"ALSOFT_DRIVERS=nosuchdriver",
                                       "ALSOFT_DRIVERS=wave KES_CHILD_DEVICE='No Such Device'"};
  for (const std::string& sEnvironment : vEnvironments) {
    CAPTURE(sEnvironment);
    const std::string sLog = sDir + "/kes.log";
    // Both passes use the same log path. Removing the file keeps text from the first pass from
    // satisfying the checks of the second.
    std::remove(sLog.c_str());
    // The string is the front part of a shell command: variable assignments, then the redirection
    // of the child's output. The single quotes keep a value with spaces, such as the device name,
    // in one piece.
    CHECK(oaltest::RunChildCase("child: no usable device so sound is off and the game goes on",
                                sEnvironment + " ALSOFT_CONF='" + sDir + "/alsoft.conf' KES_CHILD_LOG='" + sLog +
                                    "' > '" + sDir + "/out.txt' 2>&1"));
    const std::string sText = kestest::ReadFile(sLog);
    const size_t lRetry = sText.find("ERROR: Failed to inialize Audio Trying fallback driver\n");
    const size_t lOff = sText.find("WARNING: No audio device could be opened: sound is off\n");
    CHECK(lRetry != std::string::npos);
    CHECK(lOff != std::string::npos);
    CHECK(lOff > lRetry);
    // Searching from the warning onwards proves the order: retry, then warning, then success with
    // the silent output. If the warning is missing, this search fails too.
    CHECK(sText.find("Success!\n", lOff) != std::string::npos);
    CHECK(sText.find("FATAL") == std::string::npos);
  }
}

TEST_CASE("the listener matrix maps relative positions; moving the listener keeps its translation") {
  cOpenALRig rig("openal_listener");
  cLowLevelSoundOpenAL& low = rig.lowSound;
  // The arguments are position, velocity, forward and up. Forward along x and up along y give a
  // right vector along z, so a mixed-up axis shows in the results below.
  low.SetListenerAttributes(cVector3f(1, 2, 3), cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0));
  // The listener looks down its negative z axis, so local (0, 0, 1) lies behind it: (1, 2, 3) -
  // (1, 0, 0) = (0, 2, 3).
  const cVector3f vFront = cMath::MatrixMul(low.GetListenerMatrix(), cVector3f(0, 0, 1));
  CHECK(vFront.x == doctest::Approx(0));  // position - forward
  CHECK(vFront.y == doctest::Approx(2));
  CHECK(vFront.z == doctest::Approx(3));
  const cVector3f vRight = cMath::MatrixMul(low.GetListenerMatrix(), cVector3f(1, 0, 0));
  CHECK(vRight.z == doctest::Approx(4));  // right = forward x up = (0, 0, 1)
  // The position is stored as given, but the matrix still holds the translation set with the
  // attributes, so its x stays 1 and does not become 9.
  low.SetListenerPosition(cVector3f(9, 9, 9));
  CHECK(low.GetListenerPosition().x == 9);
  CHECK(low.GetListenerMatrix().GetTranslation().x == doctest::Approx(1));
  low.SetVolume(0.5f);
  CHECK(low.GetVolume() == 0.5f);
}

TEST_CASE("channels: priority limited to 255, Stop leaves handle -1, values kept as given") {
  cOpenALRig rig("openal_channel");
  rig.Write("tone1.wav", Tone(2));
  rig.Write("song.ogg", "");
  rig.Index();
  iSoundData* pData = rig.resources.GetSoundManager()->CreateSoundData("tone1", false);
  REQUIRE(pData != nullptr);
  CHECK_FALSE(pData->IsStereo());
  // The cast gives access to GetHandle, which the checks on the library's own source need.
  cOpenALSoundChannel* pChannel = static_cast<cOpenALSoundChannel*>(pData->CreateChannel(10));
  REQUIRE(pChannel != nullptr);
  CHECK(pData->GetUserCount() == 1);
  // A new channel starts out paused and makes no sound until Play is called.
  CHECK(pChannel->GetPaused());
  CHECK(pChannel->IsPlaying());  // paused counts as busy

  // The modifier is added to the priority: 200 + 100 = 300, which is cut to 255. With the modifier
  // back at 0, 255 itself is still accepted and 40 comes back unchanged.
  pChannel->SetPriorityModifier(100);
  pChannel->SetPriority(200);
  CHECK(pChannel->GetPriority() == 255);
  pChannel->SetPriorityModifier(0);
  pChannel->SetPriority(255);
  CHECK(pChannel->GetPriority() == 255);
  pChannel->SetPriority(40);
  CHECK(pChannel->GetPriority() == 40);

  // The channel reports the 3 it was given, while the source in the library gets a gain limited to
  // 1. Speed works the same way below: 20 is kept, and the pitch is limited to 10.
  pChannel->SetVolume(3);
  CHECK(pChannel->GetVolume() == 3);
  CHECK(OAL_Source_GetGain(pChannel->GetHandle()) == doctest::Approx(1));
  pChannel->SetSpeed(20);
  CHECK(pChannel->GetSpeed() == 20);
  CHECK(OAL_Source_GetPitch(pChannel->GetHandle()) == doctest::Approx(10));

  pChannel->Play();
  CHECK(pChannel->IsPlaying());
  CHECK(pChannel->GetTotalTime() == doctest::Approx(2).epsilon(0.01));
  pChannel->Stop();
  CHECK(pChannel->GetHandle() == -1);
  CHECK_FALSE(pChannel->IsPlaying());
  // This second call meets a channel whose handle is already -1, and must cope with having no
  // source.
  pChannel->Stop();
  CHECK(pChannel->GetStopUsed());
  // Deleting the channel is what lowers the user count of the data; Stop alone does not end the
  // use.
  delete pChannel;
  CHECK(pData->GetUserCount() == 0);
}

TEST_CASE("a stream keeps the loop flag it was made with; its last channel unloads it") {
  // Without the encoder no Ogg file can be made, so the test ends here and counts as passed.
  if (!oaltest::HaveTool("oggenc")) return;
  cOpenALRig rig("openal_stream");
  REQUIRE(!oaltest::MakeOgg(rig.msDir, "song", 1, 2).empty());
  // The encoder's WAV source is removed, so that the name "song" can only lead to the Ogg file.
  std::remove((rig.msDir + "/song.wav").c_str());
  rig.Index();
  cSoundManager* pManager = rig.resources.GetSoundManager();
  iSoundData* pSong = pManager->CreateSoundData("song", true, true);
  REQUIRE(pSong != nullptr);
  CHECK(pSong->IsStereo());
  // The stream is already loaded, so the same object comes back and the false passed here does not
  // change its loop flag.
  CHECK(pManager->CreateSoundData("song", true, false) == pSong);
  CHECK(pSong->GetLoopStream());
  iSoundChannel* pChannel = pSong->CreateChannel(256);
  REQUIRE(pChannel != nullptr);
  delete pChannel;
  // Looked up by name because pSong must not be used any more: the stream went with its last
  // channel.
  CHECK(pManager->GetByName("song.ogg") == nullptr);
}

TEST_CASE("a sound file that can't be played is told in one line with the file and why; the sound fails") {
  cOpenALRig rig("openal_bad");
  const std::string sPcm(64, '\0');
  rig.Write("wide1.wav", oaltest::Wav(255, 22050, 16, sPcm));
  rig.Write("coarse1.wav", oaltest::Wav(1, 22050, 7, sPcm));
  rig.Write("junk1.wav", "RIFF....WAVEjunkjunk");
  // Over the size limit, without taking the disk space.
  rig.Write("huge1.wav", Tone(0.1));
  // Grows the file to 67108865 bytes, one over the limit, without writing the data. The header is
  // still that of a valid tone, so it is the size that gets it refused.
  REQUIRE(truncate((rig.msDir + "/huge1.wav").c_str(), 64 * 1024 * 1024 + 1) == 0);
  rig.Write("stream_junk2.ogg", "OggS not really");
  rig.Index();
  const struct {
    const char* msSound;
    const char* msFile;
    const char* msWhy;
  } cases[] = {
      {"wide", "wide1.wav", "255 channels; only 1 or 2 can be played"},
      {"coarse", "coarse1.wav", "7 bits per sample; only 8 or 16 can be played"},
      {"junk", "junk1.wav", "not a RIFF WAVE file"},
      {"huge", "huge1.wav", "the file is larger than 64 MiB"},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msSound);
    // A fresh capture for each case, opened after the rig's start-up, so the text can be compared
    // as a whole. An extra line would fail the test just as a missing one would.
    cLogCapture log("openal_bad");
    CHECK(rig.sound.GetSoundHandler()->PlayGui(c.msSound, false, 1) == nullptr);
    CHECK(log.Text() == "ERROR: Couldn't load sound data '" + rig.msDir + "/" + c.msFile + "': " + c.msWhy + "\n");
  }
  cLogCapture log("openal_bad_stream");
  CHECK(rig.sound.GetSoundHandler()->PlayStream("stream_junk2", false, 1) == nullptr);
  CHECK(log.Text() == "ERROR: Couldn't load sound stream '" + rig.msDir +
                          "/stream_junk2.ogg': it can't be opened or is not Ogg Vorbis\n");
}

TEST_CASE("with environments off every environment operation does nothing and reads no file") {
  cOpenALRig rig("openal_env_off");
  // The file is valid, so a null result below comes from the environments being off and not from
  // bad content.
  rig.Write("hall.env", EnvFile("OpenAL", 0.5f, 0.5f));
  CHECK_FALSE(rig.lowSound.IsEnvironmentActive());
  CHECK(rig.lowSound.LoadSoundEnvironment(rig.msDir + "/hall.env") == nullptr);
  rig.lowSound.SetEnvVolume(0.5f);
  CHECK(rig.lowSound.GetEnvVolume() == 0);
  rig.lowSound.SetSoundEnvironment(nullptr);
  rig.lowSound.FadeSoundEnvironment(nullptr, nullptr, 0.5f);
  CHECK(rig.lowSound.GetSoundEnvironmentFromFileName(rig.msDir + "/hall.env") == nullptr);
}

TEST_CASE("environments: read once in any case, type checked, blended by the fade amount") {
  // The library is opened directly with EFX asked for, because the back end's own start-up leaves
  // it off. It is declared before the back end and so outlives it.
  oaltest::Library library([] {
    cOAL_Init_Params params = oaltest::TestParams(8);
    params.mbUseEFX = true;
    return params;
  }());
  REQUIRE(OAL_Info_IsEFXActive());
  cOAL_Effect_Reverb* pEffect = OAL_Effect_Reverb_Create();
  REQUIRE(pEffect != nullptr);
  cEnvBackEnd backEnd;
  backEnd.Enable(pEffect);
  const std::string sDir = kestest::MakeTempDir("openal_env_on");
  kestest::WriteFile(sDir + "/Hall.env", EnvFile("OpenAL", 0.8f, 0.6f));
  kestest::WriteFile(sDir + "/cave.env", EnvFile("OpenAL", 0.2f, 0.2f));
  kestest::WriteFile(sDir + "/other.env", EnvFile("EAX", 0.5f, 0.5f));
  kestest::WriteFile(sDir + "/nomain.env", "<SoundEnvironment><Parameters Density=\"1\"/></SoundEnvironment>");

  iSoundEnvironment* pHall = backEnd.LoadSoundEnvironment(sDir + "/Hall.env");
  REQUIRE(pHall != nullptr);
  CHECK(pHall->GetName() == "hall");
  CHECK(static_cast<cOpenALSoundEnvironment*>(pHall)->mvReflectionsPan.z == 3);
  std::remove((sDir + "/Hall.env").c_str());  // a second load must not read the file again
  std::string sUpper = sDir + "/HALL.ENV";
  // Loaded as Hall.env and asked for as hall.env and HALL.ENV. The file is gone by now, so the
  // same pointer can only come from the environments already held.
  CHECK(backEnd.LoadSoundEnvironment(sDir + "/hall.env") == pHall);
  CHECK(backEnd.GetSoundEnvironmentFromFileName(sUpper) == pHall);
  // Three ways to fail, each giving null: a type other than OpenAL, no Main element to state a
  // type, and no file.
  CHECK(backEnd.LoadSoundEnvironment(sDir + "/other.env") == nullptr);
  CHECK(backEnd.LoadSoundEnvironment(sDir + "/nomain.env") == nullptr);
  CHECK(backEnd.LoadSoundEnvironment(sDir + "/missing.env") == nullptr);
  iSoundEnvironment* pCave = backEnd.LoadSoundEnvironment(sDir + "/cave.env");
  REQUIRE(pCave != nullptr);

  // At 0.5 the values lie midway: density (0.8 + 0.2) / 2 = 0.5 and gain (0.6 + 0.2) / 2 = 0.4. A
  // null start counts as zero, so half of hall is 0.4 and 0.3. Amounts of -2 and 7 act as 0 and 1.
  struct {
    iSoundEnvironment* mpFrom;
    iSoundEnvironment* mpTo;
    float mfT;
    float mfDensity;
    float mfGain;
  } cases[] = {{pHall, pCave, 0, 0.8f, 0.6f},      {pHall, pCave, 1, 0.2f, 0.2f},  {pHall, pCave, 0.5f, 0.5f, 0.4f},
               {nullptr, pHall, 0.5f, 0.4f, 0.3f}, {pHall, pCave, -2, 0.8f, 0.6f}, {pHall, pCave, 7, 0.2f, 0.2f}};
  for (const auto& c : cases) {
    CAPTURE(c.mfT);
    backEnd.FadeSoundEnvironment(c.mpFrom, c.mpTo, c.mfT);
    CHECK(pEffect->GetDensity() == doctest::Approx(c.mfDensity));
    CHECK(pEffect->GetGain() == doctest::Approx(c.mfGain));
  }
  // Volume is limited to 1, so 3 reads back as 1.
  backEnd.SetEnvVolume(3);
  CHECK(backEnd.GetEnvVolume() == 1);
  // The back end must let go of the effect first, or it would keep a pointer to a destroyed one.
  // The test made the effect, so the test destroys it, while the library is still open.
  backEnd.Enable(nullptr);
  OAL_Effect_Destroy(pEffect);
}

TEST_CASE("a file name the locale cannot convert is refused with a warning") {
  cLogCapture log("openal_locale");
  cOpenALRig rig("openal_locale");
  // The two escaped bytes are one non-ASCII letter in UTF-8, which the plain "C" locale cannot
  // convert.
  rig.Write("s\xc3\xb6n1.wav", Tone(0.2));
  rig.Index();
  // Switched after the folder is indexed, so the file is already known by name and it is the load
  // that fails.
  std::setlocale(LC_CTYPE, "C");
  CHECK(rig.sound.GetSoundHandler()->PlayGui("s\xc3\xb6n", false, 1) == nullptr);
  // The locale belongs to the whole process, so it is put back straight after the one call that
  // needs it changed; later tests would inherit it otherwise.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  CHECK(log.Has("WARNING: Sound file name '" + rig.msDir +
                "/s\xc3\xb6n1.wav' can't be converted by the current locale!\n"));
  // Under a UTF-8 locale the same file plays.
  CHECK(rig.sound.GetSoundHandler()->PlayGui("s\xc3\xb6n", false, 1) != nullptr);
}

TEST_CASE("a sample or stream played once lasts its length in game time however far the mixer is; loops until stopped") {
  const bool bStreams = oaltest::HaveTool("oggenc");
  cOpenALRig rig("openal_game_time");
  rig.Write("short1.wav", Tone(0.1));
  rig.Write("long1.wav", Tone(2));
  if (bStreams) {
    REQUIRE(!oaltest::MakeOgg(rig.msDir, "voice", 1, 1).empty());
    std::remove((rig.msDir + "/voice.wav").c_str());
  }
  rig.Index();
  cSoundManager* pManager = rig.resources.GetSoundManager();
  cOAL_SourceManager* pPool = gpDevice->GetSourceManager();
  // The number of free voices before anything plays. The checks below compare with it to see when
  // a channel gives its voice back.
  const int lVoices = pPool->GetAvailableVoices();

  // The mixer finished it long ago; the game has not played it to its end.
  auto* pShort = static_cast<cOpenALSoundChannel*>(pManager->CreateSoundData("short1", false)->CreateChannel(10));
  REQUIRE(pShort != nullptr);
  pShort->Play();
  // Waits in real time until the mixer is done. No game time is added meanwhile, so the channel
  // still counts as playing.
  REQUIRE(oaltest::WaitUntil([&] { return !OAL_Source_IsPlaying(pShort->GetHandle()); }, 5));
  CHECK(pShort->IsPlaying());
  pShort->AddPlayedTime(0.09);
  CHECK(pShort->IsPlaying());
  // Its voice is still its own until the channel goes.
  CHECK(pPool->GetAvailableVoices() == lVoices - 1);
  // The total is now 0.09 + 0.02 = 0.11, past the tone's 0.1 seconds, and the channel ends by the
  // game's clock.
  pShort->AddPlayedTime(0.02);
  CHECK_FALSE(pShort->IsPlaying());
  delete pShort;
  CHECK(pPool->GetAvailableVoices() == lVoices);

  // The game played it to its end while the mixer is still at its start.
  iSoundChannel* pLong = pManager->CreateSoundData("long1", false)->CreateChannel(10);
  pLong->Play();
  // Just past the two seconds of the tone, added at once, while the mixer has barely begun.
  pLong->AddPlayedTime(2.01);
  CHECK_FALSE(pLong->IsPlaying());
  delete pLong;
  // A loop goes on however long it has played.
  pLong = pManager->CreateSoundData("long1", false)->CreateChannel(10);
  pLong->SetLooping(true);
  pLong->Play();
  // Five times the length of the tone; without the loop flag the channel would have ended.
  pLong->AddPlayedTime(10);
  CHECK(pLong->IsPlaying());
  delete pLong;

  if (!bStreams) return;
  iSoundChannel* pVoice = pManager->CreateSoundData("voice", true, false)->CreateChannel(256);
  REQUIRE(pVoice != nullptr);
  pVoice->Play();
  // The stream lasts one second: 0.9 is still inside it, and the 0.11 added next makes 1.01.
  pVoice->AddPlayedTime(0.9);
  CHECK(pVoice->IsPlaying());
  pVoice->AddPlayedTime(0.11);
  CHECK_FALSE(pVoice->IsPlaying());
  // This was the last channel, so the stream is unloaded here. That lets the next line create it
  // anew with the loop flag on; a stream still loaded would keep its old flag.
  delete pVoice;
  iSoundChannel* pSong = pManager->CreateSoundData("voice", true, true)->CreateChannel(256);
  REQUIRE(pSong != nullptr);
  pSong->Play();
  pSong->AddPlayedTime(10);
  CHECK(pSong->IsPlaying());
  delete pSong;
}

TEST_CASE("Ogg samples prepared ahead: decoded on a worker, taken by their load, made again from a changed file") {
  if (!oaltest::HaveTool("oggenc")) return;
  cLogCapture log("openal_prepare");
  cOpenALRig rig("openal_prepare");
  REQUIRE(!oaltest::MakeOgg(rig.msDir, "hum1", 1, 1).empty());
  REQUIRE(!oaltest::MakeOgg(rig.msDir, "hum2", 1, 2).empty());
  REQUIRE(!oaltest::MakeOgg(rig.msDir, "left1", 1, 1).empty());
  // With the WAV sources gone, these names can only lead to the Ogg files, the kind that is
  // prepared.
  for (const char* sWav : {"hum1.wav", "hum2.wav", "left1.wav"}) std::remove((rig.msDir + "/" + sWav).c_str());
  rig.Write("drip1.wav", Tone(0.1));
  rig.Write("junk1.ogg", "OggS not really");
  rig.Index();
  cSoundManager* pManager = rig.resources.GetSoundManager();
  cSoundHandler* pHandler = rig.sound.GetSoundHandler();

  // Every variant of a bare name; a WAV file loads quickly and is not prepared; no file, nothing.
  pHandler->PrepareSoundData("hum");
  pHandler->PrepareSoundData("drip");
  pHandler->PrepareSoundData("nothing");
  pHandler->PrepareSoundData("");
  // The two are hum1 and hum2, both found through the bare name "hum".
  CHECK(rig.lowSound.GetPreparedNum() == 2);

  // The load takes the prepared decode away, so the count falls from 2 to 1 and hum2 is left for
  // the subcases.
  iSoundData* pHum1 = pManager->CreateSoundData("hum1", false);
  REQUIRE(pHum1 != nullptr);
  CHECK_FALSE(pHum1->IsStereo());
  CHECK(rig.lowSound.GetPreparedNum() == 1);
  iSoundChannel* pChannel = pHum1->CreateChannel(10);
  REQUIRE(pChannel != nullptr);
  CHECK(pChannel->GetTotalTime() == doctest::Approx(1.0).epsilon(0.01));
  delete pChannel;
  // Loaded now: preparing it again does nothing.
  pHandler->PrepareSoundData("hum1");
  CHECK(rig.lowSound.GetPreparedNum() == 1);

  // doctest runs the test case from the top for each subcase, so each one starts with just hum2
  // prepared and a new rig.
  SUBCASE("a file written after it was prepared is read again") {
    // The file was stereo when it was prepared and is mono now. A mono result therefore proves
    // that the old decode was not used, and the count of 0 shows that it was not kept either.
    REQUIRE(!oaltest::MakeOgg(rig.msDir, "hum2", 2, 1).empty());
    iSoundData* pHum2 = pManager->CreateSoundData("hum2", false);
    REQUIRE(pHum2 != nullptr);
    CHECK_FALSE(pHum2->IsStereo());
    CHECK(rig.lowSound.GetPreparedNum() == 0);
  }
  SUBCASE("the prepared decode is the file's") {
    iSoundData* pHum2 = pManager->CreateSoundData("hum2", false);
    REQUIRE(pHum2 != nullptr);
    // Stereo, as the untouched file was made: the counterpart of the subcase above.
    CHECK(pHum2->IsStereo());
    CHECK(rig.lowSound.GetPreparedNum() == 0);
  }
  SUBCASE("a file that does not decode fails its load as before, named in the log") {
    pHandler->PrepareSoundData("junk1");
    // The bad file counts as prepared, next to hum2. Its failure is reported when the sound is
    // loaded, not here.
    CHECK(rig.lowSound.GetPreparedNum() == 2);
    CHECK(pManager->CreateSoundData("junk1", false) == nullptr);
    CHECK(log.Has("ERROR: Couldn't load sound data '" + rig.msDir +
                  "/junk1.ogg': it can't be opened or is not Ogg "
                  "Vorbis\n"));
  }
  SUBCASE("only a regular file is decoded ahead: a pipe would hold its worker until written to") {
    const std::string sPipe = rig.msDir + "/pipe1.ogg";
    REQUIRE(mkfifo(sPipe.c_str(), 0600) == 0);
    rig.lowSound.PrepareSoundData(sPipe);
    // Still just hum2: the pipe was turned away and no worker was started on it.
    CHECK(rig.lowSound.GetPreparedNum() == 1);
  }
  SUBCASE("what is never loaded is dropped") {
    pHandler->PrepareSoundData("left");
    CHECK(rig.lowSound.GetPreparedNum() == 2);
    // An Ogg file by the library's other name for it, given to the back end by path.
    rig.Write("tone1.oga", kestest::ReadFile(rig.msDir + "/left1.ogg"));
    rig.lowSound.PrepareSoundData(rig.msDir + "/tone1.oga");
    CHECK(rig.lowSound.GetPreparedNum() == 3);
    // Drops all three at once: hum2, left1 and tone1. The load after it shows that a dropped sound
    // can still be decoded in the normal way.
    pManager->DropPreparedSoundData();
    CHECK(rig.lowSound.GetPreparedNum() == 0);
    CHECK(pManager->CreateSoundData("left1", false) != nullptr);
  }
}
