// The COLLADA structure cache: the intermediate records of a document written as XML, long
// lists as the text of one element each, and read back with every count and index checked.
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "resources/ColladaListText.h"
#include "resources/ColladaReader.h"
#include "system/Log.h"
#include "system/SafeFileWrite.h"
#include "system/WorkerPool.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

//---------------------------------------------------------------------------------------
// Writing
//
// The text is built directly rather than through a document tree: the long lists run to
// megabytes, and a tree would copy and escape them twice. Numbers are written in the
// shortest form that reads back to the same float, so a cached load equals a fresh one.

class cCacheWriter {
 public:
  // Reserving up front spares the buffer most of the copying that growth by appending would cost.
  // The size is an estimate and no limit: a longer text still fits.
  explicit cCacheWriter(size_t alReserve) { msText.reserve(alReserve); }

  /// Opens an element; its attributes follow until Close or Text.
  void Open(const char* asName) {
    // The parent's start tag is still without its '>' when its first child opens, so it is
    // finished before the child's '<' is written.
    CloseStart();
    msText += '<';
    msText += asName;
    mvOpen.push_back(asName);
    mbInStart = true;
  }
  // Only valid between Open and the first child, text or Close. Nothing checks this: later on the
  // start tag is already finished, and the attribute would land in the element's content.
  void Attr(const char* asName, const tString& asValue) {
    msText += ' ';
    msText += asName;
    msText += "=\"";
    Escape(asValue);
    msText += '"';
  }
  void Attr(const char* asName, long long alValue) {
    tString sValue;
    AppendInt(sValue, alValue);
    // AppendInt ends every number with a blank for use in lists; dropping it makes the attribute
    // "12" and not "12 ".
    sValue.pop_back();
    Attr(asName, sValue);
  }
  /// The element's text, escaped.
  void Text(const tString& asText) {
    CloseStart();
    Escape(asText);
  }
  /// A text of numbers, which needs no escaping.
  void Numbers(const tString& asText) {
    // Runs for an empty text too, so an empty list is written with a start and an end tag and not
    // in the short "/>" form.
    CloseStart();
    msText += asText;
  }
  // An element that got neither child nor text is still in its start tag and ends with "/>". Any
  // other gets an end tag named from the top of mvOpen, so each Open needs exactly one Close,
  // innermost first.
  void Close() {
    if (mbInStart) {
      msText += "/>";
      mbInStart = false;
    } else {
      msText += "</";
      msText += mvOpen.back();
      msText += '>';
    }
    mvOpen.pop_back();
  }
  /// Opens a list element with its Size attribute.
  void OpenSized(const char* asName, size_t alSize) {
    Open(asName);
    Attr("Size", static_cast<long long>(alSize));
  }
  /// An element with only a Size attribute and a text.
  void Sized(const char* asName, size_t alSize, const tString& asText, bool abNumbers = true) {
    OpenSized(asName, alSize);
    if (abNumbers) {
      Numbers(asText);
    } else {
      Text(asText);
    }
    Close();
  }
  const tString& Result() const { return msText; }

  // Without a precision argument to_chars picks the shortest digits that restore the same float,
  // and it ignores the locale, so the decimal sign is a point everywhere: 0.1f becomes "0.1 ". The
  // buffer is larger than any such text, which is why the result's error code is not looked at. A
  // value that is not finite is written as a word such as "inf", which ParseNumbers turns into 0.
  static void AppendFloat(tString& asText, float afX) {
    char vBuf[32];
    std::to_chars_result res = std::to_chars(vBuf, vBuf + sizeof(vBuf), afX);
    asText.append(vBuf, res.ptr);
    asText += ' ';
  }
  // The longest 64-bit value takes 20 characters with its sign, so 24 are enough. to_chars writes
  // no terminator, hence the append up to res.ptr.
  static void AppendInt(tString& asText, long long alX) {
    char vBuf[24];
    std::to_chars_result res = std::to_chars(vBuf, vBuf + sizeof(vBuf), alX);
    asText.append(vBuf, res.ptr);
    asText += ' ';
  }
  static void AppendVec(tString& asText, const cVector3f& avV) {
    AppendFloat(asText, avV.x);
    AppendFloat(asText, avV.y);
    AppendFloat(asText, avV.z);
  }
  // Ten characters a number is a guess for the reserve. The blank after the last number is
  // removed, so callers that join several of these texts must add one themselves; no values give
  // an empty text.
  static tString Floats(const float* apValues, size_t alNum) {
    tString sText;
    sText.reserve(alNum * 10);
    for (size_t i = 0; i < alNum; ++i) AppendFloat(sText, apValues[i]);
    if (!sText.empty()) sText.pop_back();
    return sText;
  }
  static tString Floats(const tFloatVec& avValues) { return Floats(avValues.data(), avValues.size()); }
  // The 16 values go out in the order of GetArray, and MatrixAttr hands them to the matrix
  // constructor in that same order.
  static tString Matrix(const cMatrixf& a_mtx) { return Floats(a_mtx.GetArray(), 16); }

 private:
  void CloseStart() {
    if (!mbInStart) return;
    msText += '>';
    mbInStart = false;
  }
  // Replaces the five markup characters and the control characters. Bytes from 128 up pass
  // unchanged, so UTF-8 names stay as they are.
  void Escape(const tString& asValue) {
    for (char c : asValue) {
      switch (c) {
        case '&': msText += "&amp;"; break;
        case '<': msText += "&lt;"; break;
        case '>': msText += "&gt;"; break;
        case '"': msText += "&quot;"; break;
        case '\'': msText += "&apos;"; break;
        default:
          // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
          // there and be taken for a control character. A line feed, 10, becomes "&#x0A;", which
          // with its terminator takes 7 of the 8 bytes.
          if (static_cast<unsigned char>(c) < 32) {
            char vBuf[8];
            snprintf(vBuf, sizeof(vBuf), "&#x%02X;", static_cast<unsigned char>(c));
            msText += vBuf;
          } else {
            msText += c;
          }
      }
    }
  }

  tString msText;
  // The names of the elements still open, innermost last. Only the pointers are kept, so a name
  // must outlive its element; the callers pass string literals.
  std::vector<const char*> mvOpen;
  // True from Open until the first child, text or Close, while the start tag still waits for its
  // '>'.
  bool mbInStart = false;
};

// Writes the children of apNode and not apNode itself, so the scene's root never appears as a
// Node. The recursion nests each subtree inside its parent's element, which is the shape
// LoadIterativeNode walks when it rebuilds the tree.
void SaveNodes(cCacheWriter& aOut, cColladaNode* apNode) {
  for (cColladaNode* pChild : apNode->mlstChildren) {
    aOut.Open("Node");
    aOut.Attr("Id", pChild->msId);
    aOut.Attr("Name", pChild->msName);
    aOut.Attr("Type", pChild->msType);
    aOut.Attr("Source", pChild->msSource);
    aOut.Attr("SourceIsFile", pChild->mbSourceIsFile ? "true" : "false");
    aOut.Attr("Transform", cCacheWriter::Matrix(pChild->m_mtxTransform));
    aOut.Attr("WorldTransform", cCacheWriter::Matrix(pChild->m_mtxWorldTransform));
    // Reads three floats from the address of x, so it relies on x, y and z lying next to each
    // other in the vector.
    aOut.Attr("Scale", cCacheWriter::Floats(&pChild->mvScale.x, 3));
    aOut.Attr("Count", pChild->mlCount);
    // Left out when empty; the reader then gets an empty string from the missing attribute, which
    // is the same value.
    if (!pChild->msUnusableNumbers.empty()) aOut.Attr("UnusableNumbers", pChild->msUnusableNumbers);
    // Written even for a node without transforms, because LoadIterativeNode refuses a node that
    // lacks this element.
    aOut.Open("TransformRoot");
    for (const cColladaTransform& transform : pChild->mlstTransforms) {
      aOut.Open("Transform");
      aOut.Attr("Sid", transform.msSid);
      aOut.Attr("Type", transform.msType);
      // No count is stored with the values: SplitFloats takes as many as the text holds.
      aOut.Attr("Values", cCacheWriter::Floats(transform.mvValues));
      aOut.Close();
    }
    aOut.Close();
    SaveNodes(aOut, pChild);
    aOut.Close();
  }
}

// Takes the four floats that start at r, so it relies on the colour's components being
// consecutive. ColorAttr reads them back as exactly four numbers.
tString ColorText(const cColor& aColor) { return cCacheWriter::Floats(&aColor.r, 4); }

}  // namespace

// Builds the whole text in memory and writes it in one go at the end. A null pointer leaves its
// section out, and LoadStructures fails when it is asked for a section that is not there, so both
// sides have to agree on the kinds. Returns false, after logging an error, when the file cannot be
// saved.
bool cColladaReader::SaveStructures(const tString& asFile, tColladaImageVec* apImageVec,
                                    tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec,
                                    tColladaLightVec* apLightVec, tColladaGeometryVec* apGeometryVec,
                                    tColladaControllerVec* apControllerVec, tColladaAnimationVec* apAnimationVec,
                                    cColladaScene* apColladaScene) {
  size_t lVertexNum = 0;
  if (apGeometryVec) {
    for (const cColladaGeometry& geom : *apGeometryVec) lVertexNum += geom.mvVertexVec.size();
  }
  // A rough 150 bytes for each vertex, plus a fixed part for everything else: 1000 vertices
  // reserve 4096 + 150000 = 154096 bytes.
  cCacheWriter out(4096 + lVertexNum * 150);
  out.Open("ColladaCache");

  if (apImageVec) {
    // The Size of each root must equal its number of child elements, since LoadKind checks the one
    // against the other and sizes its records from it.
    out.OpenSized("ImageRoot", apImageVec->size());
    for (const cColladaImage& image : *apImageVec) {
      out.Open("Image");
      out.Attr("Id", image.msId);
      out.Attr("Name", image.msName);
      // Only the result of GetFileName is stored, and the reader copies it back as it stands, so
      // the source of a loaded image can differ from the one in the record saved here.
      out.Attr("Source", cString::GetFileName(image.msSource));
      out.Close();
    }
    out.Close();
  }
  if (apTextureVec) {
    out.OpenSized("TextureRoot", apTextureVec->size());
    for (const cColladaTexture& texture : *apTextureVec) {
      out.Open("Texture");
      out.Attr("Id", texture.msId);
      out.Attr("Name", texture.msName);
      out.Attr("Image", texture.msImage);
      out.Close();
    }
    out.Close();
  }
  if (apMaterialVec) {
    out.OpenSized("MaterialRoot", apMaterialVec->size());
    for (const cColladaMaterial& material : *apMaterialVec) {
      out.Open("Material");
      out.Attr("Id", material.msId);
      out.Attr("Name", material.msName);
      out.Attr("Texture", material.msTexture);
      out.Attr("Color", ColorText(material.mDiffuseColor));
      out.Close();
    }
    out.Close();
  }
  if (apLightVec) {
    out.OpenSized("LightRoot", apLightVec->size());
    for (const cColladaLight& light : *apLightVec) {
      out.Open("Light");
      out.Attr("Id", light.msId);
      out.Attr("Name", light.msName);
      out.Attr("Type", light.msType);
      out.Attr("Angle", cCacheWriter::Floats(&light.mfAngle, 1));
      out.Attr("Color", ColorText(light.mDiffuseColor));
      out.Close();
    }
    out.Close();
  }
  if (apAnimationVec) {
    out.OpenSized("AnimationRoot", apAnimationVec->size());
    for (const cColladaAnimation& anim : *apAnimationVec) {
      out.Open("Animation");
      out.Attr("Id", anim.msId);
      out.Attr("TargetNode", anim.msTargetNode);
      // The Size of each of the three lists is compared with the number of elements read back at
      // the end of LoadAnimationElem.
      out.OpenSized("ChannelVec", anim.mvChannels.size());
      for (const cColladaChannel& channel : anim.mvChannels) {
        out.Open("Channel");
        out.Attr("Id", channel.msId);
        out.Attr("Target", channel.msTarget);
        out.Attr("Source", channel.msSource);
        out.Close();
      }
      out.Close();
      out.OpenSized("SamplerVec", anim.mvSamplers.size());
      for (const cColladaSampler& sampler : anim.mvSamplers) {
        out.Open("Sampler");
        out.Attr("Id", sampler.msId);
        out.Attr("TimeArray", sampler.msTimeArray);
        out.Attr("ValueArray", sampler.msValueArray);
        out.Attr("Target", sampler.msTarget);
        out.Close();
      }
      out.Close();
      out.OpenSized("SourceVec", anim.mvSources.size());
      for (const cColladaAnimSource& source : anim.mvSources) {
        out.Open("Source");
        out.Attr("Id", source.msId);
        out.Attr("Values", cCacheWriter::Floats(source.mvValues));
        out.Close();
      }
      out.Close();
      out.Close();
    }
    out.Close();
  }
  if (apControllerVec) {
    out.OpenSized("ControllerRoot", apControllerVec->size());
    for (const cColladaController& ctrl : *apControllerVec) {
      out.Open("Controller");
      out.Attr("Id", ctrl.msId);
      out.Attr("Target", ctrl.msTarget);
      out.Attr("BindShapeMatrix", cCacheWriter::Matrix(ctrl.m_mtxBindShapeMatrix));
      out.Attr("JointPairIdx", ctrl.mlJointPairIdx);
      out.Attr("WeightPairIdx", ctrl.mlWeightPairIdx);

      tString sText;
      // The names are separated by blanks and counted as words when read, so each name has to be a
      // single word. They go out through the escaping path, unlike the number lists.
      for (const tString& sJoint : ctrl.mvJoints) sText += sJoint + " ";
      out.Sized("Joints", ctrl.mvJoints.size(), sText, false);
      out.Sized("Weights", ctrl.mvWeights.size(), cCacheWriter::Floats(ctrl.mvWeights));
      sText.clear();
      // Matrix leaves no blank at its end; without the one added here the last number of a matrix
      // would run into the first of the next.
      for (const cMatrixf& mtx : ctrl.mvMatrices) sText += cCacheWriter::Matrix(mtx) + " ";
      out.Sized("Matrices", ctrl.mvMatrices.size(), sText);

      // The list of lists is flattened into two texts: all pairs in a row, and the length of each
      // inner list. Inner lists of 2, 0 and 1 pairs give the lengths "2 0 1 " and six numbers in
      // the other text. An empty inner list still writes its 0, which keeps the later ones in
      // their places.
      tString sPairs, sNums;
      size_t lPairNum = 0;
      for (const tColladaJointPairList& lstPairs : ctrl.mvPairs) {
        cCacheWriter::AppendInt(sNums, static_cast<long long>(lstPairs.size()));
        for (const cColladaJointPair& pair : lstPairs) {
          cCacheWriter::AppendInt(sPairs, pair.mlJoint);
          cCacheWriter::AppendInt(sPairs, pair.mlWeight);
          ++lPairNum;
        }
      }
      // Two different counts: PairVec carries the number of inner lists, which is also how many
      // numbers PairNum holds, while Pairs carries the total number of pairs, each of them two
      // numbers.
      out.OpenSized("PairVec", ctrl.mvPairs.size());
      out.Sized("Pairs", lPairNum, sPairs);
      out.Open("PairNum");
      out.Numbers(sNums);
      out.Close();
      out.Close();
      out.Close();
    }
    out.Close();
  }
  if (apGeometryVec) {
    out.OpenSized("GeometryRoot", apGeometryVec->size());
    for (const cColladaGeometry& geom : *apGeometryVec) {
      out.Open("Geometry");
      out.Attr("Id", geom.msId);
      out.Attr("Name", geom.msName);
      out.Attr("Material", geom.msMaterial);

      tString sText;
      sText.reserve(geom.mvIndexVec.size() * 7);
      for (unsigned int lIdx : geom.mvIndexVec) cCacheWriter::AppendInt(sText, lIdx);
      // The count sits on IndexVec and not on Indices; LoadGeometryElem reads it there and passes
      // it on as the length of the inner text.
      out.OpenSized("IndexVec", geom.mvIndexVec.size());
      out.Open("Indices");
      out.Numbers(sText);
      out.Close();
      out.Close();

      tString sPos, sNorm, sUv;
      sPos.reserve(geom.mvVertexVec.size() * 30);
      sNorm.reserve(geom.mvVertexVec.size() * 30);
      sUv.reserve(geom.mvVertexVec.size() * 30);
      // One pass over the vertices fills three separate texts, each with three numbers a vertex.
      // The texture coordinate is written with its z as well, so UV is three numbers wide too.
      for (const cVertex& vtx : geom.mvVertexVec) {
        cCacheWriter::AppendVec(sPos, vtx.pos);
        cCacheWriter::AppendVec(sNorm, vtx.norm);
        cCacheWriter::AppendVec(sUv, vtx.tex);
      }
      out.OpenSized("VertexVec", geom.mvVertexVec.size());
      // The pairs hold pointers because an initializer list copies its elements, and the texts can
      // be megabytes long.
      for (const auto& list : {std::make_pair("Positions", &sPos), std::make_pair("Normals", &sNorm),
                               std::make_pair("UV", &sUv)}) {
        out.Open(list.first);
        out.Numbers(*list.second);
        out.Close();
      }
      // Written without a count of its own. On reading, four numbers a vertex are required here,
      // so a geometry with 100 vertices needs 400 of them to load again.
      out.Open("Tangents");
      out.Numbers(cCacheWriter::Floats(geom.mvTangents));
      out.Close();
      out.Close();

      tString sExtra, sNums;
      size_t lExtraNum = 0;
      // Flattened in the same way as the joint pairs, with four numbers an entry. The Size of
      // ExtraVertex counts entries, so 5 entries mean 20 numbers in the text.
      for (const tColladaExtraVtxList& lstExtra : geom.mlstExtraVertexVec) {
        cCacheWriter::AppendInt(sNums, static_cast<long long>(lstExtra.size()));
        for (const cColladaExtraVtx& extra : lstExtra) {
          cCacheWriter::AppendInt(sExtra, extra.mlVtx);
          cCacheWriter::AppendInt(sExtra, extra.mlNorm);
          cCacheWriter::AppendInt(sExtra, extra.mlTex);
          cCacheWriter::AppendInt(sExtra, extra.mlNewVt);
          ++lExtraNum;
        }
      }
      out.OpenSized("ExtraVertexVec", geom.mlstExtraVertexVec.size());
      out.Sized("ExtraVertex", lExtraNum, sExtra);
      out.Open("ExtraNum");
      out.Numbers(sNums);
      out.Close();
      out.Close();
      out.Close();
    }
    out.Close();
  }
  if (apColladaScene) {
    out.Open("Scene");
    out.Attr("StartTime", cCacheWriter::Floats(&apColladaScene->mfStartTime, 1));
    out.Attr("EndTime", cCacheWriter::Floats(&apColladaScene->mfEndTime, 1));
    out.Attr("DeltaTime", cCacheWriter::Floats(&apColladaScene->mfDeltaTime, 1));
    // Stands for the scene's root node, whose own fields are not saved; only its descendants
    // follow.
    out.Open("Root");
    SaveNodes(out, &apColladaScene->mRoot);
    out.Close();
    out.Close();
  }
  // Ends the ColladaCache element. The text is a complete document only after this, so it has to
  // precede the use of the result.
  out.Close();

  const tString& sText = out.Result();
  // The callback reports success only when every byte was written, so a short write, as on a full
  // disk, counts as a failed save.
  bool bOk =
      SaveCacheFile(asFile, [&](FILE* apFile) { return fwrite(sText.data(), 1, sText.size(), apFile) == sText.size(); });
  if (!bOk) Error("Couldn't save XML file %s\n", asFile.c_str());
  return bOk;
}

//---------------------------------------------------------------------------------------
// Reading

namespace {

// A missing attribute and an empty one both read as an empty string.
tString Attr(const TiXmlElement* apElem, const char* asName) {
  return cString::ToString(apElem->Attribute(asName), "");
}

// The Size attribute (0 when absent); -1 when it is negative or not a number.
int SizeOf(const TiXmlElement* apElem) {
  // A missing element counts as an error, unlike an element without a Size. Callers rely on this:
  // a result of 0 or more also tells them that the pointer is not null.
  if (apElem == nullptr) return -1;
  const char* pSize = apElem->Attribute("Size");
  if (pSize == nullptr) return 0;
  int lSize = cString::ToInt(pSize, -1);
  return lSize < 0 ? -1 : lSize;
}

// The lists taken out of the cache being read, for the readers below.
thread_local const cColladaListText* gpListText = nullptr;

// The elements whose text is a list of numbers.
bool IsNumberList(const char* apName, size_t alLen) {
  // Joints is absent on purpose: its text holds escaped names, not numbers. A number list with a
  // new element name has to be added here to be taken out of the document like the others.
  static const char* const vNames[] = {"Indices", "Positions", "Normals", "UV",       "Tangents", "ExtraVertex",
                                       "ExtraNum", "Weights",  "Matrices", "Pairs", "PairNum"};
  for (const char* sName : vNames) {
    // The lengths are compared first, so memcmp never reads past either name, and apName needs no
    // terminator.
    if (std::strlen(sName) == alLen && std::memcmp(sName, apName, alLen) == 0) return true;
  }
  return false;
}

// While a load has set gpListText, all texts are asked of it, those of elements outside the number
// lists included. The pointer belongs to one thread, so a worker has to set its own before it
// reads a record.
const char* TextOf(const TiXmlElement* apElem) {
  if (gpListText != nullptr) return gpListText->Text(apElem);
  return apElem ? apElem->GetText() : nullptr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads up to alNum numbers of the blank-separated text into apDest; the count read, or -1
// when a word is not a number. A float that is not finite reads as 0, as in the document.
template <class T>
long long ParseNumbers(const char* apText, const char* apTextEnd, size_t alNum, T* apDest) {
  if (apText == nullptr) return 0;
  const char* p = apText;
  const char* pEnd = apTextEnd;
  size_t lRead = 0;
  // Stops after alNum numbers; whatever text follows is not looked at.
  while (lRead < alNum) {
    while (p < pEnd && IsBlank(*p)) ++p;
    // Only blanks were left, so the text holds fewer numbers than asked for. The caller sees this
    // from the count.
    if (p == pEnd) break;
    T value{};
    // from_chars does not skip leading blanks, which is why the loop above does. It also ignores
    // the locale, as the writer does.
    std::from_chars_result res = std::from_chars(p, pEnd, value);
    // A number must be followed by a blank or the end of the text: "1.5x" stops at the x and fails
    // the whole list. A value too large for T fails here as well, through res.ec.
    if (res.ec != std::errc() || (res.ptr < pEnd && !IsBlank(*res.ptr))) return -1;
    if constexpr (std::is_floating_point<T>::value) {
      if (!std::isfinite(value)) value = 0;
    }
    apDest[lRead++] = value;
    p = res.ptr;
  }
  return static_cast<long long>(lRead);
}

// Both readers size their vector only once the text is known to be long enough (a number
// takes at least one character and one blank), so a count from a damaged cache can never ask
// for more memory than the text itself takes.
template <class T>
bool ReadNumbers(const TiXmlElement* apElem, size_t alNum, std::vector<T>& avDest) {
  avDest.clear();
  // Nothing is asked for, so the element is not touched and may even be missing.
  if (alNum == 0) return true;
  const char* pText = TextOf(apElem);
  const size_t lLen = pText ? std::strlen(pText) : 0;
  // n numbers need at least n characters and n - 1 blanks between them, so the length plus one
  // must reach 2n. "1 2 3" has 5 characters, and 5 + 1 = 6 just allows three numbers; a count of 4
  // is refused before any memory is taken for it.
  if (pText == nullptr || lLen + 1 < alNum * 2) return false;
  avDest.resize(alNum);
  // Both a short text and a word that is no number give a result other than alNum. The vector then
  // keeps its full size with partly filled contents, so it must not be used after a false.
  return ParseNumbers(pText, pText + lLen, alNum, avDest.data()) == static_cast<long long>(alNum);
}

bool ReadFloats(const TiXmlElement* apElem, size_t alNum, tFloatVec& avDest) {
  return ReadNumbers(apElem, alNum, avDest);
}
bool ReadInts(const TiXmlElement* apElem, size_t alNum, tIntVec& avDest) { return ReadNumbers(apElem, alNum, avDest); }

// Every number of an attribute; the words after one that is not a number are dropped.
tFloatVec SplitFloats(const char* apText) {
  tFloatVec vValues;
  if (apText == nullptr) return vValues;
  const size_t lLen = std::strlen(apText);
  // An upper bound for the numbers the text can hold: "1 2 3" has 5 characters, and 5 / 2 + 1 = 3.
  // ParseNumbers thus reaches the end of the text before it runs out of room.
  vValues.resize(lLen / 2 + 1);
  long long lRead = ParseNumbers(apText, apText + lLen, vValues.size(), vValues.data());
  // Shrinks the vector to what was read. A word that is not a number makes ParseNumbers return -1,
  // and the list then comes back empty: "1 2 x" yields no values.
  vValues.resize(lRead < 0 ? 0 : static_cast<size_t>(lRead));
  return vValues;
}

// Exactly alNum numbers, or the default.
template <size_t N>
bool FixedFloats(const TiXmlElement* apElem, const char* asName, float (&avOut)[N]) {
  tFloatVec vValues = SplitFloats(apElem->Attribute(asName));
  // Both too few and too many numbers are refused, and avOut is left unwritten, so callers may use
  // it only after a true.
  if (vValues.size() != N) return false;
  std::copy(vValues.begin(), vValues.end(), avOut);
  return true;
}

float FloatAttr(const TiXmlElement* apElem, const char* asName, float afDefault) {
  float vValue[1];
  return FixedFloats(apElem, asName, vValue) ? vValue[0] : afDefault;
}

cColor ColorAttr(const TiXmlElement* apElem, const char* asName) {
  float v[4];
  return FixedFloats(apElem, asName, v) ? cColor(v[0], v[1], v[2], v[3]) : cColor(0, 0);
}

// Counts the child elements of any name; texts and XML comments are not elements and do not count.
// LoadKind needs the match because it indexes its records by the child's position.
bool CheckChildren(const TiXmlElement* apRoot, int alSize) {
  int lCount = 0;
  for (const TiXmlElement* pChild = apRoot->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    ++lCount;
  }
  return lCount == alSize;
}

// Falls back to the identity unless the attribute holds exactly 16 numbers.
cMatrixf MatrixAttr(const TiXmlElement* apElem, const char* asName) {
  float v[16];
  return FixedFloats(apElem, asName, v) ? cMatrixf(v) : cMatrixf::Identity;
}

}  // namespace

// Creates one node from a Node element, with its subtree, under apParent.
bool LoadIterativeNode(TiXmlElement* apElem, cColladaNode* apParent, cColladaScene* apScene) {
  // The node is linked into the tree before anything is read, so after a failure it stays there
  // half filled. It joins the scene's flat list ahead of its children, which leaves that list in
  // document order, parents first.
  cColladaNode* pNode = apParent->CreateChild();
  apScene->mlstNodes.push_back(pNode);
  pNode->msId = Attr(apElem, "Id");
  pNode->msName = Attr(apElem, "Name");
  pNode->msType = Attr(apElem, "Type");
  pNode->msSource = Attr(apElem, "Source");
  pNode->mbSourceIsFile = cString::ToBool(apElem->Attribute("SourceIsFile"), false);
  pNode->m_mtxTransform = MatrixAttr(apElem, "Transform");
  pNode->m_mtxWorldTransform = MatrixAttr(apElem, "WorldTransform");
  float vScale[3];
  // A missing or malformed scale becomes 1 on each axis, which changes nothing, and not 0, which
  // would flatten the node.
  pNode->mvScale = FixedFloats(apElem, "Scale", vScale) ? cVector3f(vScale[0], vScale[1], vScale[2]) : cVector3f(1, 1, 1);
  pNode->mlCount = XmlInt(apElem, "Count", 1);
  pNode->msUnusableNumbers = Attr(apElem, "UnusableNumbers");

  TiXmlElement* pTransRoot = apElem->FirstChildElement("TransformRoot");
  // False is passed up through all levels of the recursion, so one bad node ends the reading of
  // the scene.
  if (pTransRoot == nullptr) return false;
  for (TiXmlElement* pTrans = pTransRoot->FirstChildElement("Transform"); pTrans;
       pTrans = pTrans->NextSiblingElement("Transform")) {
    cColladaTransform transform;
    transform.msSid = Attr(pTrans, "Sid");
    transform.msType = Attr(pTrans, "Type");
    transform.mvValues = SplitFloats(pTrans->Attribute("Values"));
    pNode->mlstTransforms.push_back(std::move(transform));
  }
  // Visits direct children only; deeper nodes are reached by the recursion, with this node as
  // their parent.
  for (TiXmlElement* pChild = apElem->FirstChildElement("Node"); pChild; pChild = pChild->NextSiblingElement("Node")) {
    if (!LoadIterativeNode(pChild, pNode, apScene)) return false;
  }
  return true;
}

namespace {

bool LoadGeometryElem(TiXmlElement* apElem, cColladaGeometry& aGeom) {
  aGeom.msId = Attr(apElem, "Id");
  aGeom.msName = Attr(apElem, "Name");
  aGeom.msMaterial = Attr(apElem, "Material");

  TiXmlElement* pIndexVec = apElem->FirstChildElement("IndexVec");
  TiXmlElement* pVertexVec = apElem->FirstChildElement("VertexVec");
  TiXmlElement* pExtraVec = apElem->FirstChildElement("ExtraVertexVec");
  int lIndexNum = SizeOf(pIndexVec), lVtxNum = SizeOf(pVertexVec), lListNum = SizeOf(pExtraVec);
  // All three elements must be present, even if empty, since SizeOf gives -1 for a null one; the
  // calls below use the pointers without another check. Indices come in threes, so a count of 7 is
  // refused.
  if (lIndexNum < 0 || lVtxNum < 0 || lListNum < 0 || lIndexNum % 3 != 0) return false;

  tIntVec vInts;
  if (!ReadInts(pIndexVec->FirstChildElement("Indices"), lIndexNum, vInts)) return false;
  aGeom.mvIndexVec.resize(lIndexNum);
  for (int i = 0; i < lIndexNum; ++i) {
    // After this every stored index names an existing vertex. With no vertices, any index at all
    // fails the geometry.
    if (vInts[i] < 0 || vInts[i] >= lVtxNum) return false;
    aGeom.mvIndexVec[i] = static_cast<unsigned int>(vInts[i]);
  }

  if (lVtxNum > 0) {
    // Widened before the products below, so that three or four times a large count does not
    // overflow an int.
    size_t lNum = static_cast<size_t>(lVtxNum);
    tFloatVec vPos, vNorm, vUv;
    // The tangents go straight into the record, while the other three lists pass through
    // temporaries because they are woven into the vertices afterwards.
    if (!ReadFloats(pVertexVec->FirstChildElement("Positions"), lNum * 3, vPos) ||
        !ReadFloats(pVertexVec->FirstChildElement("Normals"), lNum * 3, vNorm) ||
        !ReadFloats(pVertexVec->FirstChildElement("UV"), lNum * 3, vUv) ||
        !ReadFloats(pVertexVec->FirstChildElement("Tangents"), lNum * 4, aGeom.mvTangents)) {
      return false;
    }
    aGeom.mvVertexVec.resize(lNum);
    for (size_t i = 0; i < lNum; ++i) {
      cVertex& vtx = aGeom.mvVertexVec[i];
      vtx.pos = cVector3f(vPos[i * 3], vPos[i * 3 + 1], vPos[i * 3 + 2]);
      vtx.norm = cVector3f(vNorm[i * 3], vNorm[i * 3 + 1], vNorm[i * 3 + 2]);
      vtx.tex = cVector3f(vUv[i * 3], vUv[i * 3 + 1], vUv[i * 3 + 2]);
    }
  }

  if (lListNum > 0) {
    TiXmlElement* pExtra = pExtraVec->FirstChildElement("ExtraVertex");
    int lEntryNum = SizeOf(pExtra);
    tIntVec vCounts, vEntries;
    if (lEntryNum < 0 || !ReadInts(pExtraVec->FirstChildElement("ExtraNum"), lListNum, vCounts) ||
        !ReadInts(pExtra, static_cast<size_t>(lEntryNum) * 4, vEntries)) {
      return false;
    }
    // Sized to all the lists at once, so a list without entries keeps its position j.
    aGeom.mlstExtraVertexVec.resize(lListNum);
    size_t lNext = 0;
    for (int j = 0; j < lListNum; ++j) {
      // Checked before any entry is used, so lNext cannot run past the entries. With 3 entries and
      // the counts 2 and 2, the second list would need 2 + 2 = 4 and the geometry is refused. The
      // counts may add up to less than the total.
      if (vCounts[j] < 0 || lNext + static_cast<size_t>(vCounts[j]) > static_cast<size_t>(lEntryNum)) return false;
      for (int c = 0; c < vCounts[j]; ++c, ++lNext) {
        const int* p = &vEntries[lNext * 4];
        // The fourth number becomes mlNewVt and has to lie within the vertices read above.
        if (p[3] < 0 || p[3] >= lVtxNum) return false;
        aGeom.mlstExtraVertexVec[j].push_back(cColladaExtraVtx(p[0], p[1], p[2], p[3]));
      }
    }
  }
  return true;
}

bool LoadControllerElem(TiXmlElement* apElem, cColladaController& aCtrl) {
  aCtrl.msId = Attr(apElem, "Id");
  aCtrl.msTarget = Attr(apElem, "Target");
  aCtrl.m_mtxBindShapeMatrix = MatrixAttr(apElem, "BindShapeMatrix");
  aCtrl.mlJointPairIdx = XmlInt(apElem, "JointPairIdx", 0);
  aCtrl.mlWeightPairIdx = XmlInt(apElem, "WeightPairIdx", 0);

  TiXmlElement* pJoints = apElem->FirstChildElement("Joints");
  TiXmlElement* pWeights = apElem->FirstChildElement("Weights");
  TiXmlElement* pMatrices = apElem->FirstChildElement("Matrices");
  TiXmlElement* pPairVec = apElem->FirstChildElement("PairVec");
  int lJointNum = SizeOf(pJoints), lWeightNum = SizeOf(pWeights), lMatrixNum = SizeOf(pMatrices);
  int lListNum = SizeOf(pPairVec);
  if (lJointNum < 0 || lWeightNum < 0 || lMatrixNum < 0 || lListNum < 0) return false;

  if (lJointNum > 0) {
    cString::GetStringVec(cString::ToString(TextOf(pJoints), ""), aCtrl.mvJoints);
    // The words are counted after the split, so a lost or an extra name fails the controller
    // instead of shifting the joint numbers that the pairs use.
    if (aCtrl.mvJoints.size() != static_cast<size_t>(lJointNum)) return false;
  }
  if (!ReadFloats(pWeights, lWeightNum, aCtrl.mvWeights)) return false;
  tFloatVec vMatrices;
  if (!ReadFloats(pMatrices, static_cast<size_t>(lMatrixNum) * 16, vMatrices)) return false;
  // Each matrix starts 16 floats after the one before it; the read above has made sure that all of
  // them exist.
  for (int i = 0; i < lMatrixNum; ++i) aCtrl.mvMatrices.push_back(cMatrixf(&vMatrices[i * 16]));

  if (lListNum > 0) {
    TiXmlElement* pPairs = pPairVec->FirstChildElement("Pairs");
    int lPairNum = SizeOf(pPairs);
    tIntVec vCounts, vPairs;
    if (lPairNum < 0 || !ReadInts(pPairVec->FirstChildElement("PairNum"), lListNum, vCounts) ||
        !ReadInts(pPairs, static_cast<size_t>(lPairNum) * 2, vPairs)) {
      return false;
    }
    aCtrl.mvPairs.resize(lListNum);
    size_t lNext = 0;
    for (int j = 0; j < lListNum; ++j) {
      // The same running check as for the extra vertices: the lists consume the flat pairs in
      // order and may not claim more than there are.
      if (vCounts[j] < 0 || lNext + static_cast<size_t>(vCounts[j]) > static_cast<size_t>(lPairNum)) return false;
      for (int c = 0; c < vCounts[j]; ++c, ++lNext) {
        int lJoint = vPairs[lNext * 2], lWeight = vPairs[lNext * 2 + 1];
        // Both numbers are indices, the first into the joint names and the second into the
        // weights, so the two lists must be read before the pairs.
        if (lJoint < 0 || lJoint >= lJointNum || lWeight < 0 || lWeight >= lWeightNum) return false;
        aCtrl.mvPairs[j].push_back(cColladaJointPair(lJoint, lWeight));
      }
    }
  }
  return true;
}

bool LoadAnimationElem(TiXmlElement* apElem, cColladaAnimation& aAnim) {
  aAnim.msId = Attr(apElem, "Id");
  aAnim.msTargetNode = Attr(apElem, "TargetNode");
  TiXmlElement* pChannels = apElem->FirstChildElement("ChannelVec");
  TiXmlElement* pSamplers = apElem->FirstChildElement("SamplerVec");
  TiXmlElement* pSources = apElem->FirstChildElement("SourceVec");
  // A missing list element gives -1 and returns here, so the loops below can use the three
  // pointers directly.
  if (SizeOf(pChannels) < 0 || SizeOf(pSamplers) < 0 || SizeOf(pSources) < 0) return false;
  for (TiXmlElement* p = pChannels->FirstChildElement("Channel"); p; p = p->NextSiblingElement("Channel")) {
    cColladaChannel channel;
    channel.msId = Attr(p, "Id");
    channel.msTarget = Attr(p, "Target");
    channel.msSource = Attr(p, "Source");
    aAnim.mvChannels.push_back(channel);
  }
  for (TiXmlElement* p = pSamplers->FirstChildElement("Sampler"); p; p = p->NextSiblingElement("Sampler")) {
    cColladaSampler sampler;
    sampler.msId = Attr(p, "Id");
    sampler.msTimeArray = Attr(p, "TimeArray");
    sampler.msValueArray = Attr(p, "ValueArray");
    sampler.msTarget = Attr(p, "Target");
    aAnim.mvSamplers.push_back(sampler);
  }
  for (TiXmlElement* p = pSources->FirstChildElement("Source"); p; p = p->NextSiblingElement("Source")) {
    cColladaAnimSource source;
    source.msId = Attr(p, "Id");
    source.mvValues = SplitFloats(p->Attribute("Values"));
    aAnim.mvSources.push_back(std::move(source));
  }
  // Only children with the expected name were collected, so a list with a Size of 3 and two
  // Channel elements is refused, as is one with a stray element counted in its Size.
  return aAnim.mvChannels.size() == static_cast<size_t>(SizeOf(pChannels)) &&
         aAnim.mvSamplers.size() == static_cast<size_t>(SizeOf(pSamplers)) &&
         aAnim.mvSources.size() == static_cast<size_t>(SizeOf(pSources));
}

// Fills avRecords from the children of the root named asRoot; false when the root is missing
// or a record does not read. With apSpreadLists given, the records are read on several threads
// with those lists, each into its own record (for a large cache, whose number lists are most of
// the reading); every record is then read, and any that does not read fails the kind.
template <class T, class F>
bool LoadKind(TiXmlElement* apCacheRoot, const char* asRoot, std::vector<T>& avRecords, F aLoadOne,
              const cColladaListText* apSpreadLists = nullptr) {
  TiXmlElement* pRoot = apCacheRoot->FirstChildElement(asRoot);
  int lSize = SizeOf(pRoot);
  // The order of the two tests matters: a missing root makes lSize -1, and CheckChildren, which
  // uses the pointer, is then not called.
  if (lSize < 0 || !CheckChildren(pRoot, lSize)) return false;
  avRecords.clear();
  // All records exist before the first is read. In the threaded case the vector must not grow any
  // more, since each thread holds a reference into it.
  avRecords.resize(lSize);
  if (apSpreadLists == nullptr) {
    int i = 0;
    for (TiXmlElement* pChild = pRoot->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement(), ++i) {
      // One by one, the first record that fails ends the reading; the records after it stay as
      // constructed.
      if (!aLoadOne(pChild, avRecords[i])) return false;
    }
    return true;
  }
  // The child elements form a linked list, so they are gathered into a vector that the threads can
  // index directly.
  std::vector<TiXmlElement*> vChildren;
  for (TiXmlElement* pChild = pRoot->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    vChildren.push_back(pChild);
  }
  // Chars and not bools: a vector of bool packs several flags into one byte, and threads that
  // write neighbouring flags would then race.
  std::vector<char> vRead(vChildren.size(), 0);
  cWorkerPool::ForEachIndex(vChildren.size(), cWorkerPool::ThreadsBesideMain(7), [&](size_t i) {
    // gpListText is separate for each thread, so a worker does not see the pointer set by the
    // loading thread. The old value is put back after each record, which leaves a thread that had
    // lists of its own as it was.
    const cColladaListText* pOwn = gpListText;
    gpListText = apSpreadLists;
    vRead[i] = aLoadOne(vChildren[i], avRecords[i]) ? 1 : 0;
    gpListText = pOwn;
  });
  return std::find(vRead.begin(), vRead.end(), 0) == vRead.end();
}

// The size of cache text from which the geometries are read on several threads.
constexpr size_t kSpreadGeometryText = 256 * 1024;

}  // namespace

bool cColladaReader::LoadStructures(const tString& asFile, tColladaImageVec* apImageVec,
                                    tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec,
                                    tColladaLightVec* apLightVec, tColladaGeometryVec* apGeometryVec,
                                    tColladaControllerVec* apControllerVec, tColladaAnimationVec* apAnimationVec,
                                    cColladaScene* apColladaScene) {
  tString sText, sReason;
  // Only the opening of the file is reported from here; faults in its contents are reported by
  // LoadStructuresFromText.
  if (!ReadWholeFile(asFile, sText, sReason)) {
    Warning("Couldn't open XML file %s\n", asFile.c_str());
    return false;
  }
  // The text is moved, since a copy of a large cache would double its memory. The file name is
  // passed on for the warnings alone.
  return LoadStructuresFromText(std::move(sText), asFile, apImageVec, apTextureVec, apMaterialVec, apLightVec, apGeometryVec,
                                apControllerVec, apAnimationVec, apColladaScene);
}

bool cColladaReader::LoadStructuresFromText(tString asText, const tString& asFile, tColladaImageVec* apImageVec,
                                            tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec,
                                            tColladaLightVec* apLightVec, tColladaGeometryVec* apGeometryVec,
                                            tColladaControllerVec* apControllerVec,
                                            tColladaAnimationVec* apAnimationVec, cColladaScene* apColladaScene) {
  TiXmlDocument xmlDoc;
  tString sReason;
  cColladaListText lists;
  // A text that does not parse and one without a root element are treated alike. The lists object
  // goes with this document and has to exist for as long as its elements are read.
  if (!lists.Parse(xmlDoc, asText, IsNumberList, sReason) || xmlDoc.RootElement() == nullptr) {
    Warning("Couldn't open XML file %s\n", asFile.c_str());
    return false;
  }
  TiXmlElement* pRoot = xmlDoc.RootElement();
  // The lists for the readers below, for as long as this load runs.
  struct cListsInUse {
    explicit cListsInUse(const cColladaListText* apLists) { gpListText = apLists; }
    // Runs on every return below. It also runs before lists is destroyed, because listsInUse was
    // declared after it, so the pointer never outlives what it points to.
    ~cListsInUse() { gpListText = nullptr; }
  } listsInUse(&lists);

  // Always returns false, so that a caller can warn and leave in one statement. The kinds read
  // before the failure stay in the caller's vectors, which are therefore of no use after a false
  // unless the caller clears them.
  auto Fail = [&](const char* asKind) {
    Warning("Collada cache '%s': the %s cannot be read\n", asFile.c_str(), asKind);
    return false;
  };

  // A null vector skips its kind, whether or not the cache holds it. For a kind that is asked for,
  // a missing root is a failure, but a root with a Size of 0 is a valid empty list.
  if (apImageVec && !LoadKind(pRoot, "ImageRoot", *apImageVec, [](TiXmlElement* p, cColladaImage& r) {
        r.msId = Attr(p, "Id");
        r.msName = Attr(p, "Name");
        r.msSource = Attr(p, "Source");
        return true;
      })) {
    return Fail("images");
  }
  if (apTextureVec && !LoadKind(pRoot, "TextureRoot", *apTextureVec, [](TiXmlElement* p, cColladaTexture& r) {
        r.msId = Attr(p, "Id");
        r.msName = Attr(p, "Name");
        r.msImage = Attr(p, "Image");
        return true;
      })) {
    return Fail("textures");
  }
  if (apMaterialVec && !LoadKind(pRoot, "MaterialRoot", *apMaterialVec, [](TiXmlElement* p, cColladaMaterial& r) {
        r.msId = Attr(p, "Id");
        r.msName = Attr(p, "Name");
        r.msTexture = Attr(p, "Texture");
        r.mDiffuseColor = ColorAttr(p, "Color");
        return true;
      })) {
    return Fail("materials");
  }
  if (apLightVec && !LoadKind(pRoot, "LightRoot", *apLightVec, [](TiXmlElement* p, cColladaLight& r) {
        r.msId = Attr(p, "Id");
        r.msName = Attr(p, "Name");
        r.msType = Attr(p, "Type");
        r.mfAngle = FloatAttr(p, "Angle", 0);
        r.mDiffuseColor = ColorAttr(p, "Color");
        return true;
      })) {
    return Fail("lights");
  }
  if (apAnimationVec) {
    // LoadKind would refuse a missing root too; the test here only gives that case a warning of
    // its own. The controllers below are handled in the same way.
    if (pRoot->FirstChildElement("AnimationRoot") == nullptr) {
      Warning("Could not find root element 'AnimationRoot' for animation!\n");
      return false;
    }
    if (!LoadKind(pRoot, "AnimationRoot", *apAnimationVec, LoadAnimationElem)) return Fail("animations");
  }
  if (apControllerVec) {
    if (pRoot->FirstChildElement("ControllerRoot") == nullptr) {
      Warning("Could not find root element 'ControllerRoot' for controller!\n");
      return false;
    }
    if (!LoadKind(pRoot, "ControllerRoot", *apControllerVec, LoadControllerElem)) return Fail("controllers");
  }
  // The size compared is that of the whole cache text, not of the geometries alone: from 262144
  // bytes up the lists are passed along and LoadKind spreads the records over threads. Below that
  // the null pointer selects the plain loop.
  if (apGeometryVec && !LoadKind(pRoot, "GeometryRoot", *apGeometryVec, LoadGeometryElem,
                                 asText.size() >= kSpreadGeometryText ? &lists : nullptr)) {
    return Fail("geometries");
  }
  if (apColladaScene) {
    TiXmlElement* pScene = pRoot->FirstChildElement("Scene");
    TiXmlElement* pSceneRoot = pScene ? pScene->FirstChildElement("Root") : nullptr;
    // Both elements are looked up before the scene is touched, so a cache without them leaves the
    // caller's nodes as they were.
    if (pSceneRoot == nullptr) return Fail("scene");
    // The old nodes have to go first, since LoadIterativeNode only adds to the tree and to the
    // scene's list.
    apColladaScene->ResetNodes();
    apColladaScene->mfStartTime = FloatAttr(pScene, "StartTime", 0);
    apColladaScene->mfEndTime = FloatAttr(pScene, "EndTime", 0);
    apColladaScene->mfDeltaTime = FloatAttr(pScene, "DeltaTime", 0);
    for (TiXmlElement* pNode = pSceneRoot->FirstChildElement("Node"); pNode;
         pNode = pNode->NextSiblingElement("Node")) {
      // A failure here comes after the reset, so the scene keeps the nodes read so far and is
      // incomplete.
      if (!LoadIterativeNode(pNode, &apColladaScene->mRoot, apColladaScene)) return Fail("scene");
    }
  }
  return true;
}

}  // namespace kes
