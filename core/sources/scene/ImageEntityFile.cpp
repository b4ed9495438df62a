// The image-entity data file reader.
#include "scene/ImageEntityFile.h"

#include <tinyxml.h>

#include <cmath>
#include <set>

#include "scene/TileSetFile.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

// Returns the index of the first -1, which is also the number of frames played: 0, 1, 2, -1, 0
// gives 3. Without a marker it returns the size, but sequences accepted by CheckSequence have one,
// with a loop position behind it.
int cImageAnimation::GetEndMarker() const {
  for (size_t i = 0; i < mvFrameNums.size(); ++i) {
    if (mvFrameNums[i] == -1) return static_cast<int>(i);
  }
  return static_cast<int>(mvFrameNums.size());
}

namespace {

/// Whether the sequence holds frames below alFrames, then -1, then a position of a frame
/// before the marker; anything after that position is cut off.
bool CheckSequence(tIntVec& avSeq, int alFrames) {
  // With 4 frames, 0, 1, 2, -1, 1, 9 has its marker at 3 and loop position 1, so it passes and is
  // cut to five entries.
  size_t lMarker = 0;
  while (lMarker < avSeq.size() && avSeq[lMarker] != -1) {
    if (avSeq[lMarker] < 0 || avSeq[lMarker] >= alFrames) return false;
    ++lMarker;
  }
  // Refuses a sequence with no frames, with no marker or with nothing after the marker.
  if (lMarker == 0 || lMarker + 1 >= avSeq.size()) return false;
  const int lLoop = avSeq[lMarker + 1];
  // The loop value is an index into the sequence, not a frame number, so it is compared with the
  // marker and not with alFrames.
  if (lLoop < 0 || lLoop >= static_cast<int>(lMarker)) return false;
  avSeq.resize(lMarker + 2);
  return true;
}

}  // namespace

tString cImageEntityFile::GetFrameImageName(int alFrame) const {
  if (!mbHasAnimations) return msImageName;
  // Frames count from 0 but image names from 01: frame 0 of "fire" is "fire01" and frame 9 is
  // "fire10".
  const int lNum = alFrame + 1;
  return msImageName + (lNum <= 9 ? "0" : "") + cString::ToString(lNum);
}

// A failed step clears bOk and sets sReason, the later steps are then skipped, and the reason is
// logged once at the end. Fields read before the failure keep their values, so they are to be used
// only after a true result.
bool cImageEntityFile::Parse(const tString& asText, const tString& asFile) {
  cReadingFileScope reading(asFile);
  TiXmlDocument doc;
  tString sReason;
  bool bOk = ParseXmlText(doc, asText, sReason);
  TiXmlElement* pRoot = bOk ? doc.RootElement() : nullptr;
  TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("MAIN") : nullptr;
  TiXmlElement* pImage = pRoot ? pRoot->FirstChildElement("IMAGE") : nullptr;
  TiXmlElement* pProps = pRoot ? pRoot->FirstChildElement("PROPERTIES") : nullptr;
  if (bOk && (pMain == nullptr || pImage == nullptr || pProps == nullptr)) {
    bOk = false;
    sReason = "MAIN, IMAGE or PROPERTIES is missing";
  }
  if (bOk) {
    msName = cString::ToString(pMain->Attribute("Name"), "");
    msType = cString::ToString(pMain->Attribute("Type"), "");
    msSubType = cString::ToString(pMain->Attribute("Subtype"), "");

    msImageName = cString::ToString(pImage->Attribute("Name"), "");
    msDir = cString::ToString(pImage->Attribute("Dir"), "");
    msMaterial = cString::ToString(pImage->Attribute("Material"), "");
    msMesh = cString::ToString(pImage->Attribute("Mesh"), "");
    const float fW = XmlFloat(pImage, "Width", 512);
    const float fH = XmlFloat(pImage, "Height", 512);
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(fW > 0 && fW <= kMaxImageSide && fH > 0 && fH <= kMaxImageSide)) {
      bOk = false;
      sReason = "the image size is outside 1 to " + cString::ToString(static_cast<int>(kMaxImageSide));
    }
    // Two is added to each side, so 64 by 32 is stored as 66 by 34; the atlas frame size below is
    // worked out from these larger sides.
    mvImageSize = cVector2f(fW + 2, fH + 2);

    mbCastShadows = cString::ToBool(pProps->Attribute("CastShadows"), false);
    mbCollidable = cString::ToBool(pProps->Attribute("Collidable"), false);
    mbCollides = cString::ToBool(pProps->Attribute("Collides"), false);
    mbLit = cString::ToBool(pProps->Attribute("Lit"), true);
    msCollideMesh = cString::ToString(pProps->Attribute("CollideMesh"), "square");
  }

  TiXmlElement* pAnims = pRoot ? pRoot->FirstChildElement("ANIMATIONS") : nullptr;
  if (bOk && pAnims) {
    mbHasAnimations = true;
    mlFrameNum = XmlInt(pAnims, "Frames", 1);
    if (mlFrameNum < 1 || mlFrameNum > kMaxFrames) {
      bOk = false;
      sReason = "Frames " + cString::ToString(mlFrameNum) + " is outside 1 to " + cString::ToString(kMaxFrames);
    }
    std::set<tString> setNames;
    int lHandle = 0;
    // The handle goes up for skipped elements as well, so it stays the element's position in the
    // file and one broken animation does not renumber those after it.
    for (TiXmlElement* pElem = bOk ? pAnims->FirstChildElement() : nullptr; pElem;
         pElem = pElem->NextSiblingElement(), ++lHandle) {
      cImageAnimation anim;
      anim.msName = cString::ToString(pElem->Attribute("Name"), "");
      anim.mlHandle = lHandle;
      anim.mfSpeed = XmlFloat(pElem, "Speed", 1);
      anim.mbCollidable = cString::ToBool(pElem->Attribute("Collidable"), false);
      anim.msSound = cString::ToString(pElem->Attribute("Sound"), "");
      cString::GetIntVec(cString::ToString(pElem->Attribute("Data"), ""), anim.mvFrameNums);
      // A negative speed would move the position below the start of the sequence, so it is refused
      // along with NaN; zero is allowed. Only this animation is dropped, not the whole file.
      if (!(anim.mfSpeed >= 0) || !CheckSequence(anim.mvFrameNums, mlFrameNum)) {
        Error("Animation '%s' in '%s' is broken\n", anim.msName.c_str(), asFile.c_str());
        continue;
      }
      // The first sound animation of a name wins. A broken one does not take up its name, because
      // the check above comes first.
      if (!setNames.insert(anim.msName).second) continue;
      mvAnimations.push_back(anim);
    }
  }

  if (bOk) {
    // This waits until both the frame count and the image size have passed their own limits.
    mvFrameSize = GetAtlasFrameSize(mlFrameNum, mvImageSize.x, mvImageSize.y);
    if (mvFrameSize.x > kMaxAtlasFrameSide || mvFrameSize.y > kMaxAtlasFrameSide) {
      bOk = false;
      sReason = cString::ToString(mlFrameNum) + " frames need an image frame larger than " +
                cString::ToString(kMaxAtlasFrameSide);
    }
  }
  if (!bOk) {
    Error("Couldn't load image entity data '%s'!\n", asFile.c_str());
    Error("%s in '%s'\n", sReason.c_str(), asFile.c_str());
  }
  return bOk;
}

}  // namespace kes
