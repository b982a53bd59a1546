#pragma once
// The one list of the kernel's exports the program binds. LoadKernel
// resolves every one of them at start-up, so that a kernel that lacks one is
// refused with a message instead of failing in the middle of a session.
// Add a line here (and nothing else) to use a further export.
// No include: the test kernel in tests/app builds its stand-ins from it.
#define VEMO_KERNEL_EXPORTS(X)  \
  X(QoVer)                      \
  X(QoError)                    \
  X(QoPeekError)                \
  X(QoErrorText)                \
  X(QoSetDia)                   \
  X(QoQoCount)                  \
  X(QoDMYToDate)                \
  X(QoDateToDMY)                \
  X(QoToday)                    \
  X(QoInit2)                    \
  X(QoCloseQo)                  \
  X(QoVerifyCrc)                \
  X(QoVerifyBuffer)             \
  X(QoMakeListExt)              \
  X(QoNameCompare)              \
  X(QoSkipExtension)            \
  X(QoQoInfo)                   \
  X(QoTrCategory)               \
  X(QoGetLangIndex)             \
  X(QoGetDateRemOptions)        \
  X(QoSetDateRemOptions)        \
  X(QoFCMarks)                  \
  X(QoGetResExtension)          \
  X(QoTrTypeCount)              \
  X(QoGetExtensions)            \
  X(QoTrainRoute)               \
  X(QoTrainStationInfo)         \
  X(QoTrainStationInfoExt)      \
  X(QoStName)                   \
  X(QoStKey)                    \
  X(QoStType)                   \
  X(QoSearchVirtList)           \
  X(QoMapVirtListItem)          \
  X(QoVirtListItemKey)          \
  X(QoVirtListItem)             \
  X(QoVirtListInfo)             \
  X(QoItemName)                 \
  X(QoSearchStation2)           \
  X(QoMapVirtListItem2)         \
  X(QoGetRegMode)               \
  X(QoSetRegMode)               \
  X(QoGlobalLists)              \
  X(QoInitGlobalSearch)         \
  X(QoGlobalSearch)             \
  X(QoGlobalIndex)              \
  X(QoObjectStations)           \
  X(QoStationsFromVL)           \
  X(QoStationsToVL)             \
  X(QoFCCount)                  \
  X(QoFCConn)                   \
  X(QoFCEnable)                 \
  X(QoFCStation)                \
  X(QoFCTrainExt)               \
  X(QoFCTrainStation)           \
  X(QoFCValueExt)               \
  X(QoTrStRemExt)               \
  X(QoStRemType)                \
  X(QoStZone)                   \
  X(QoTrTypePhysInfo)           \
  X(QoGetConnectionParms)       \
  X(QoCopyConnectionParms)      \
  X(QoFreeConnectionParms)      \
  X(QoParmsEqual)               \
  X(QoChangeTypePenalSupported) \
  X(QoPassViaSupported)         \
  X(QoGetOwnersCount)           \
  X(QoHasLineRem)               \
  X(QoGetDefaultMinTimeExt)     \
  X(QoSetConnHandle)            \
  X(QoDeleteConnection)
