// Particle-file data: reading the file's emitter definitions and making systems from them.
#include "graphics/ParticleSystemData3D.h"

#include <tinyxml.h>

#include "graphics/ParticleEmitterData3D_UserData.h"
#include "graphics/ParticleSystem3D.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

// Holds the emitter definitions read from a particle file and makes particle systems from them.
// LoadFromFile or AddEmitterData fills the list first; Create then walks it and makes one emitter
// per definition, in the same order. The definitions are owned here and deleted with the object,
// while each system made is given a pointer back to it, which it uses for the warm-up settings.
cParticleSystemData3D::cParticleSystemData3D(const tString& asName, cResources* apResources, cGraphics* apGraphics)
    : iResourceBase(asName, 0), mpResources(apResources), mpGraphics(apGraphics) {}

cParticleSystemData3D::~cParticleSystemData3D() {
  for (iParticleEmitterData* pData : mvEmitterData) delete pData;
}

bool cParticleSystemData3D::LoadFromFile(const tString& asFile) {
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, asFile, sReason)) {
    Warning("Couldn't open XML file %s\n", asFile.c_str());
    return false;
  }
  cReadingFileScope reading(asFile);

  TiXmlElement* pRoot = xmlDoc.RootElement();
  // A document without a root element still counts as loaded. It leaves no definitions, so Create
  // then warns and returns null.
  if (pRoot == nullptr) return true;

  for (TiXmlElement* pElem = pRoot->FirstChildElement("ParticleEmitter"); pElem != nullptr;
       pElem = pElem->NextSiblingElement("ParticleEmitter")) {
    cParticleEmitterData3D_UserData* pData = new cParticleEmitterData3D_UserData("", mpResources, mpGraphics);
    pData->LoadFromElement(pElem);
    mvEmitterData.push_back(pData);
  }
  return true;
}

void cParticleSystemData3D::AddEmitterData(iParticleEmitterData* apData) { mvEmitterData.push_back(apData); }

cParticleSystem3D* cParticleSystemData3D::Create(const tString& asName, cVector3f avSize,
                                                 const cMatrixf& a_mtxTransform) {
  if (mvEmitterData.empty()) {
    Warning("Particle system '%s' has no emitters.\n", GetName().c_str());
    return nullptr;
  }

  cParticleSystem3D* pPS = new cParticleSystem3D(asName, this, mpResources, mpGraphics);
  pPS->SetMatrix(a_mtxTransform);
  // List order is kept because the system later looks up an emitter's definition by its position.
  for (iParticleEmitterData* pData : mvEmitterData) {
    iParticleEmitter3D* pEmitter = pData->Create(asName, avSize);
    pPS->AddEmitter(pEmitter);
    pEmitter->SetParentSystem(pPS);
  }
  return pPS;
}

}  // namespace kes
