# The global elements of each binding. A binding holds every type that these lead to.

document(RkScanXml
  scan:BufferInfo                   scan:BufferInfo                   1..1
  scan:ScanCaps                     scan:ScanCaps                     1..1
  scan:ScanJob                      scan:ScanJob                      1..1
  scan:ScanSettings                 scan:ScanSettings                 1..1
  scan:ScanStatus                   scan:ScanStatusType               1..1
  wus:WalkupScanDestination         wus:WalkupScanDestination         1..1
  wus:WalkupScanDestinations        wus:WalkupScanDestinations        1..1
  wus2:WalkupScanToCompCaps         wus2:WalkupScanToCompCaps         1..1
  wus2:WalkupScanToCompDestination  wus2:WalkupScanToCompDestination  1..1
  wus2:WalkupScanToCompDestinations wus2:WalkupScanToCompDestinations 1..1
  wus2:WalkupScanToCompEvent        wus2:WalkupScanToCompEvent        1..1)

document(RkVeskXml
  vesk:DiscoveryTree vesk:DiscoveryTree 1..1
  ev:EventTable      ev:EventTable      1..1
  jobs:Job           jobs:Job           1..1
  jobs:JobList       jobs:JobList       1..1
  man:Manifest       man:ManifestType   1..1)
