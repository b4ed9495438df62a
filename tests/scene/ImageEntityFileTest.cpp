// The image-entity data file reader: frame image names, animations and their sequences, and
// damaged files refused with a line naming them.
#include <doctest/doctest.h>

#include <string>

#include "TestSupport.h"
#include "scene/ImageEntityFile.h"

using namespace kes;

namespace {

// Builds small image-entity documents as strings, has cImageEntityFile parse them, and checks the
// fields it fills or the lines it logs. Data supplies fixed MAIN, IMAGE and PROPERTIES sections,
// so a case varies just the animations and the image attributes. A good document fills the reader,
// a bad sequence costs only its own animation, and damage to the document as a whole makes Parse
// return false.
std::string Data(const std::string& asAnimations, const std::string& asImage = "Name=\"walk\" Width=\"62\" Height=\"30\"") {
  return "<D><MAIN Name=\"guy\" Type=\"Enemy\" Subtype=\"Small\"/><IMAGE " + asImage +
         " Material=\"Diffuse2D\" Mesh=\"square\" Dir=\"sprites\"/><PROPERTIES CastShadows=\"true\"/>" + asAnimations +
         "</D>";
}

}  // namespace

TEST_CASE("image-entity data reads its sections, frame names and animations") {
  cImageEntityFile file;
  REQUIRE(file.Parse(Data("<ANIMATIONS Frames=\"3\"><A Name=\"walk\" Data=\"0 1 2 -1 0\" Speed=\"2\" Sound=\"step\"/>"
                          "<A Name=\"stop\" Data=\"0,1,2,-1,2\"/><A Name=\"walk\" Data=\"2 -1 0\"/></ANIMATIONS>"),
                     "g.ked"));
  CHECK(file.msType == "Enemy");
  CHECK(file.msSubType == "Small");
  CHECK(file.msDir == "sprites");
  // The 62 by 30 of the XML comes out as 64 by 32, so the later frame arithmetic uses the enlarged
  // size.
  CHECK(file.mvImageSize == cVector2f(64, 32));
  CHECK(file.mbCastShadows);
  // The document has no attribute for this one, so true is the default. The collide mesh below
  // likewise falls back to the Mesh attribute.
  CHECK(file.mbLit);
  CHECK(file.msCollideMesh == "square");
  CHECK(file.mlFrameNum == 3);
  // Image names count from 1 with two digits, while frame numbers count from 0. Index 9 lies
  // beyond the three frames and still yields a name.
  CHECK(file.GetFrameImageName(0) == "walk01");
  CHECK(file.GetFrameImageName(2) == "walk03");
  CHECK(file.GetFrameImageName(9) == "walk10");
  // The second "walk" is dropped; handles stay the positions in the file.
  REQUIRE(file.mvAnimations.size() == 2);
  CHECK(file.mvAnimations[0].mfSpeed == 2);
  CHECK(file.mvAnimations[0].msSound == "step");
  CHECK(file.mvAnimations[1].mlHandle == 1);
  CHECK(file.mvAnimations[1].mvFrameNums == tIntVec{0, 1, 2, -1, 2});
  // The end marker is the position of the -1 in the sequence: 0 1 2 stand at 0 to 2, so it is 3.
  CHECK(file.mvAnimations[1].GetEndMarker() == 3);
  // Three frames of 64 by 32 take 192 in a row, and the width comes out as 256.
  CHECK(file.mvFrameSize == cVector2l(256, 32));

  cImageEntityFile single;
  REQUIRE(single.Parse(Data(""), "s.ked"));
  // Without an ANIMATIONS element there is a single frame, and its image name carries no number.
  CHECK(single.mlFrameNum == 1);
  CHECK(single.GetFrameImageName(0) == "walk");
}

TEST_CASE("broken frame sequences are left out with a line, the rest of the data stays") {
  // In order: no marker, nothing after the marker, a loop target that the part before the marker
  // lacks, frame 3 where 0 to 2 exist, nothing before the marker, a negative frame that is not the
  // marker, and a second marker as the loop target.
  const char* broken[] = {"0 1 2", "0 1 -1", "0 1 -1 2", "0 3 -1 0", "-1 0", "0 -2 -1 0", "0 1 -1 -1"};
  for (const char* seq : broken) {
    CAPTURE(seq);
    kestest::cLogCapture log("ked");
    cImageEntityFile file;
    REQUIRE(file.Parse(Data(std::string("<ANIMATIONS Frames=\"3\"><A Name=\"bad\" Data=\"") + seq +
                            "\"/><A Name=\"ok\" Data=\"0 -1 0\"/></ANIMATIONS>"),
                       "g.ked"));
    REQUIRE(file.mvAnimations.size() == 1);
    CHECK(file.mvAnimations[0].msName == "ok");
    CHECK(log.Has("Animation 'bad' in 'g.ked' is broken"));
  }
  cImageEntityFile file;
  // "back" has a valid sequence and is dropped for its negative speed. "tail" is kept but cut
  // after its loop target, so the 7 and 8 do no harm although only two frames exist.
  REQUIRE(file.Parse(Data("<ANIMATIONS Frames=\"2\"><A Name=\"back\" Speed=\"-1\" Data=\"0 1 -1 0\"/>"
                          "<A Name=\"tail\" Data=\"0 1 -1 1 7 8\"/></ANIMATIONS>"),
                     "g.ked"));
  REQUIRE(file.mvAnimations.size() == 1);
  CHECK(file.mvAnimations[0].mvFrameNums == tIntVec{0, 1, -1, 1});
}

TEST_CASE("damaged image-entity data is refused with a line naming the file") {
  // Each case pairs a text with the line that must be logged besides the general one naming the
  // file. In the last, 200 frames of 1000 by 1000 need 200 million pixels, while 4096 by 4096
  // holds under 17 million.
  struct {
    const char* what;
    std::string text;
    const char* line;
  } cases[] = {
      {"not XML", "<D>", "Couldn't load image entity data"},
      {"no PROPERTIES", "<D><MAIN/><IMAGE/></D>", "MAIN, IMAGE or PROPERTIES is missing"},
      {"no frames", Data("<ANIMATIONS Frames=\"0\"/>"), "Frames 0 is outside 1 to 256"},
      {"negative width", Data("", "Name=\"w\" Width=\"-5\""), "the image size is outside 1 to 4096"},
      {"frame too large", Data("<ANIMATIONS Frames=\"200\"/>", "Name=\"w\" Width=\"1000\" Height=\"1000\""),
       "need an image frame larger than 4096"},
  };
  for (const auto& c : cases) {
    CAPTURE(c.what);
    kestest::cLogCapture log("ked");
    cImageEntityFile file;
    CHECK_FALSE(file.Parse(c.text, "g.ked"));
    CHECK(log.Has("Couldn't load image entity data 'g.ked'!"));
    CHECK(log.Has(c.line));
  }
}
