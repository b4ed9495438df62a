// Ogg Vorbis whole-file decoding and the in-memory reader, against the reference decoder.
#include <dirent.h>

#include <algorithm>

#include "OAL_OggMemoryFile.h"
#include "OAL_OggSample.h"
#include "OAL_Sample.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

// Largest difference between two sample runs of equal length.
int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  // Runs over the shorter length only and gives 0 for empty input, so the caller has to compare
  // the sizes itself. The samples are widened to int, so even the largest difference, 65535, does
  // not overflow.
  int worst = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// Decodes with the library and with oggdec (raw 16-bit little-endian signed) and compares.
void CheckAgainstReference(const std::string& file, const std::string& tmp) {
  CAPTURE(file);
  tOAL_DecodedOgg decoded;
  REQUIRE(cOAL_OggSample::DecodeFile(String2WString(file), decoded));
  // Each call overwrites ref.raw, so one folder serves a whole list of files. The quotes allow
  // spaces in the path, but not a single quote.
  REQUIRE(Run("oggdec -Q -R -b 16 -e 0 -s 1 -o '" + tmp + "/ref.raw' '" + file + "'"));
  const std::string reference = kestest::ReadFile(tmp + "/ref.raw");
  const std::string ours(decoded.mvPCM.begin(), decoded.mvPCM.end());
  CHECK(ours.size() == reference.size());
  // mlSamples counts frames, not single values: 100 stereo frames make 100 * 2 * 2 = 400 bytes.
  CHECK(static_cast<size_t>(decoded.mlSamples) * decoded.mlChannels * 2 == reference.size());
  // The two decoders may round to 16 bits differently, so a difference of one step is allowed.
  CHECK(MaxDifference(Samples16(ours), Samples16(reference)) <= 1);
  CHECK(decoded.mlFormat == (decoded.mlChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16));
}

// Rewrites the granule position of the last page and its checksum: the file announces that length.
std::string WithLastGranule(std::string ogg, uint64_t granule) {
  const size_t last = PageOffsets(ogg).back();
  // The granule position is 8 bytes, lowest first, from byte 6 of the page header. It has to be
  // written before the checksum is recomputed, or the page reader would drop the page. There must
  // be at least one page.
  for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<char>((granule >> (8 * i)) & 0xFF);
  FixPageChecksum(ogg, last);
  return ogg;
}

}  // namespace

TEST_CASE("the memory reader reads, seeks and tells like a file") {
  const unsigned char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The data, its size and the position at which the next read starts.
  OAL_OggMemoryFile file = {data, 10, 0};
  unsigned char out[16] = {};
  // The arguments follow fread, and with an element size of 1 the result is a number of bytes.
  CHECK(OAL_OggBufferRead(out, 1, 4, &file) == 4);
  CHECK(out[3] == 3);
  CHECK(OAL_OggBufferRead(out, 1, 16, &file) == 6);  // only what is left
  CHECK(out[0] == 4);
  CHECK(OAL_OggBufferRead(out, 1, 16, &file) == 0);  // at the end
  CHECK(OAL_OggBufferTell(&file) == 10);

  struct Row {
    int64_t start;
    ogg_int64_t offset;
    int whence;
    int result;
    int64_t position;
  };
  // From the end, -3 gives 10 - 3 = 7. From 5, -6 would give -1, so the seek fails and leaves the
  // position at 0. A seek to 10 + 4 = 14 fails too but keeps 14, while an unknown whence leaves
  // the position as it was.
  const Row rows[] = {{5, 2, SEEK_SET, 0, 2},  {5, 2, SEEK_CUR, 0, 7},   {5, 0, SEEK_END, 0, 10},
                      {5, -3, SEEK_END, 0, 7}, {5, -6, SEEK_CUR, -1, 0}, {5, 4, SEEK_END, -1, 14},
                      {5, 1, 7, -1, 5}};
  for (const Row& row : rows) {
    CAPTURE(row.whence);
    CAPTURE(row.offset);
    file.mlPos = row.start;
    CHECK(OAL_OggBufferSeek(&file, row.offset, row.whence) == row.result);
    CHECK(file.mlPos == row.position);
  }
  // What is left would be 10 - 14, which has to count as nothing instead of wrapping to a huge
  // size.
  file.mlPos = 14;
  CHECK(OAL_OggBufferRead(out, 1, 4, &file) == 0);  // past the end reads nothing
  CHECK(OAL_OggBufferClose(&file) == 0);
}

TEST_CASE("generated Ogg Vorbis files decode to the reference decoder's samples") {
  // The encoder and decoder are external programs, so the case ends with a message instead of
  // failing where they are not installed.
  if (!HaveTool("oggenc") || !HaveTool("oggdec")) {
    MESSAGE("skipped: oggenc or oggdec is missing");
    return;
  }
  const std::string tmp = kestest::MakeTempDir("ogg_generated");
  for (int channels : {1, 2}) {
    const std::string ogg = MakeOgg(tmp, "tone" + std::to_string(channels), 1.3, channels, 22050);
    REQUIRE_FALSE(ogg.empty());
    CheckAgainstReference(ogg, tmp);

    tOAL_DecodedOgg fromFile, fromMemory;
    REQUIRE(cOAL_OggSample::DecodeFile(String2WString(ogg), fromFile));
    const std::string bytes = kestest::ReadFile(ogg);
    REQUIRE(cOAL_OggSample::DecodeBuffer(bytes.data(), bytes.size(), fromMemory));
    // Both ways use the library's own decoder, so the bytes must be identical, without the
    // tolerance used against oggdec.
    CHECK(fromMemory.mvPCM == fromFile.mvPCM);
    CHECK(fromFile.mlChannels == channels);
    CHECK(fromFile.mlFrequency == 22050);
    CHECK(fromFile.mfTotalTime == doctest::Approx(1.3).epsilon(0.01));
  }
}

TEST_CASE("a sample of many megabytes, whose storage a helper makes present, holds every decoded byte") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  const std::string tmp = kestest::MakeTempDir("ogg_large");
  // 60 s of stereo at 44100 Hz: 10.6 MB of PCM, over the size from which the helper runs.
  const std::string ogg = MakeOgg(tmp, "long", 60, 2, 44100);
  REQUIRE_FALSE(ogg.empty());
  tOAL_DecodedOgg decoded;
  REQUIRE(cOAL_OggSample::DecodeFile(String2WString(ogg), decoded));
  // Guards the premise of the case: 60 * 44100 * 4 = 10,584,000 bytes, above the 8,388,608 asked
  // for here.
  REQUIRE(decoded.mvPCM.size() > (8u << 20));
  // Decoding above needs no running library, but loading a sample into OpenAL buffers does.
  Library library(TestParams(4, false));
  // The second round loads the file again after the first sample was unloaded.
  for (int round = 0; round < 2; ++round) {
    cOAL_Sample* sample = OAL_Sample_Load(ogg);
    REQUIRE(sample != nullptr);
    // If the query fails, -1 turns into a huge size_t that cannot match.
    ALint bytes = -1;
    alGetBufferi(sample->GetOALBufferPointer()[0], AL_SIZE, &bytes);
    CHECK(static_cast<size_t>(bytes) == decoded.mvPCM.size());
    OAL_Sample_Unload(sample);
  }
}

TEST_CASE("the Ogg Vorbis files of the system's sound theme decode to the reference decoder's samples") {
  const std::string folder = "/usr/share/sounds/freedesktop/stereo";
  DIR* dir = opendir(folder.c_str());
  if (!dir || !HaveTool("oggdec")) {
    MESSAGE("skipped: " << folder << " or oggdec is missing");
    // The folder may have been opened when only oggdec is missing, so it still has to be closed
    // here.
    if (dir) closedir(dir);
    return;
  }
  std::vector<std::string> files;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The length test comes first because size() - 4 would wrap for a shorter name.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".oga") files.push_back(folder + "/" + name);
  }
  closedir(dir);
  REQUIRE_FALSE(files.empty());
  // readdir promises no order, so sorting makes each run check the files in the same one.
  std::sort(files.begin(), files.end());
  const std::string tmp = kestest::MakeTempDir("theme_reference");
  for (const std::string& file : files) CheckAgainstReference(file, tmp);
}

TEST_CASE("damaged Ogg Vorbis input fails or decodes within its bounds") {
  if (!HaveTool("oggenc")) {
    MESSAGE("skipped: oggenc is missing");
    return;
  }
  const std::string tmp = kestest::MakeTempDir("ogg_damaged");
  const std::string ogg = kestest::ReadFile(MakeOgg(tmp, "tone", 3.0, 2, 44100));
  // Makes sure that there is enough audio after the headers for the cuts and removed pages below.
  REQUIRE(ogg.size() > 20000);
  tOAL_DecodedOgg decoded;

  SUBCASE("input without a whole set of headers is refused") {
    std::string wrongMagic = ogg;
    // Turns the page mark OggS into OggX.
    wrongMagic[3] = 'X';
    const std::vector<size_t> pages = PageOffsets(ogg);
    // Cuts halfway through the second page, so the headers begin but never become complete.
    const std::string cutInSetup = ogg.substr(0, (pages[1] + pages[2]) / 2);
    for (const std::string& bytes :
         {std::string(), wrongMagic, ogg.substr(0, 200), cutInSetup, std::string(5000, '\0')}) {
      CHECK_FALSE(cOAL_OggSample::DecodeBuffer(bytes.data(), bytes.size(), decoded));
    }
    CHECK_FALSE(cOAL_OggSample::DecodeBuffer(nullptr, 10, decoded));
  }
  SUBCASE("a file missing a page in its audio is refused: the decoder meets a hole") {
    // With more than 5 pages the middle one is at least number 3, and a page follows it.
    const std::vector<size_t> pages = PageOffsets(ogg);
    REQUIRE(pages.size() > 5);
    const size_t middle = pages.size() / 2;
    // The remaining pages keep valid checksums, but their sequence numbers jump, and this is how
    // the decoder notices the gap.
    const std::string holed = ogg.substr(0, pages[middle]) + ogg.substr(pages[middle + 1]);
    CHECK_FALSE(cOAL_OggSample::DecodeBuffer(holed.data(), holed.size(), decoded));
    // What was decoded before the hole is thrown away and not handed out as a shorter sound.
    CHECK(decoded.mvPCM.empty());
  }
  SUBCASE("a file cut in its audio decodes at most what it announces") {
    for (size_t cut : {ogg.size() / 2, ogg.size() * 3 / 4, ogg.size() - 1}) {
      const std::string part = ogg.substr(0, cut);
      // Either outcome is allowed: a success has to stay within the announced frames, at 4 bytes
      // per stereo frame, and a failure has to leave nothing behind.
      if (cOAL_OggSample::DecodeBuffer(part.data(), part.size(), decoded)) {
        CHECK(decoded.mvPCM.size() <= static_cast<size_t>(decoded.mlSamples) * 4);
      } else {
        CHECK(decoded.mvPCM.empty());
      }
    }
  }
  SUBCASE("a file whose last page announces another length never decodes past the announced length") {
    REQUIRE(cOAL_OggSample::DecodeBuffer(ogg.data(), ogg.size(), decoded));
    const size_t realSize = decoded.mvPCM.size();
    // Two lengths far above the real one, the second too big for 32 bits, and one far below it.
    // The 100 has to come last, because the check after the loop reads its result.
    for (uint64_t granule : {0x7FFFFFF0ull, 0xFFFFFFFFFFull, 100ull}) {
      CAPTURE(granule);
      const std::string lying = WithLastGranule(ogg, granule);
      REQUIRE(cOAL_OggSample::DecodeBuffer(lying.data(), lying.size(), decoded));
      CHECK(decoded.mvPCM.size() <= static_cast<size_t>(decoded.mlSamples) * 4);
      // A huge announced length must not make the result much larger than the audio that is really
      // there.
      CHECK(decoded.mvPCM.size() <= realSize + 8192);
    }
    CHECK(decoded.mvPCM.size() == 400);  // 100 frames announced, 100 frames decoded
  }
}
