# Scans started at the device, in both generations (wus and wus2).

complex_type(wus:WalkupScanDestinations
  dd:Version             dd:Version            0..1
  MaxNetworkDestinations xs:nonNegativeInteger 1..1
  WalkupScanDestination  WalkupScanDestination 0..*)

complex_type(wus:WalkupScanDestination
  dd:ResourceURI      dd:URI                0..1
  dd:Name             dd:Name               0..1
  dd3:Hostname        dd3:Hostname          1..1
  LinkType            LinkType              0..1
  SubscriptionTimeout xs:nonNegativeInteger 0..1
  WalkupScanSettings  WalkupScanSettings    0..1)

complex_type(wus:WalkupScanSettings
  scantype:ScanSettings scantype:ScanSettings 0..1
  Shortcut              Shortcut              1..1)

complex_type(scantype:ScanSettings
  dd:DSImageResolution  dd:DSImageResolution 0..1
  dd:ImageFileEnums     dd:ImageFileEnums    0..1
  dd:DSColorPreference  dd:DSColorPreference 0..1
  dd:ScanMediaSize      dd:WzMediaSizes      0..1
  dd:ScanPlexMode       dd:Plex              0..1
  dd:ScanMode           dd:ScanMode          0..1
  dd:Contrast           dd:Int               0..1
  Brightness            dd:Int               0..1
  dd:Scaling            dd:Int               0..1
  dd:CompressAttachment dd:EnableDisable     0..1)

complex_type(wus2:WalkupScanToCompCaps
  MaxNetworkDestinations          xs:nonNegativeInteger 0..1
  SupportsMultiItemScanFromPlaten dd:Boolean            0..1
  UserActionTimeout               dd:ValueWithUnit      0..1)

complex_type(wus2:WalkupScanToCompDestinations
  WalkupScanToCompDestination WalkupScanToCompDestination 0..*)

complex_type(wus2:WalkupScanToCompDestination
  dd:ResourceURI           dd:URI                   0..1
  dd:Name                  dd:Name                  0..1
  dd3:Hostname             dd3:Hostname             1..1
  LinkType                 LinkType                 1..1
  WalkupScanToCompSettings WalkupScanToCompSettings 0..1)

complex_type(wus2:WalkupScanToCompSettings
  scantype:ScanSettings scantype:ScanSettings 0..1
  Shortcut              Shortcut              0..1)

complex_type(wus2:WalkupScanToCompEvent
  WalkupScanToCompEventType WalkupScanToCompEventType 1..1)

simple_type(wus:LinkType BASE dd:String VALUES USB Network)
simple_type(wus:Shortcut BASE xs:NMTOKEN VALUES
  EmailJPEG EmailPDF GeneralScan SaveEditableText SaveJPEG SavePDF SavePhoto1 SavePhoto2 SaveDocument1
  SaveDocument2 EmailPhoto1 EmailPhoto2 EmailDocument1 EmailDocument2)
simple_type(wus2:LinkType BASE xs:NMTOKEN VALUES USB Network)
simple_type(wus2:Shortcut BASE xs:NMTOKEN VALUES
  EmailDocument1 EmailDocument2 EmailJPEG EmailPDF EmailPhoto1 EmailPhoto2 GeneralScan SaveDocument1
  SaveDocument2 SaveEditableText SaveJPEG SavePDF SavePhoto1 SavePhoto2)
simple_type(wus2:WalkupScanToCompEventType BASE xs:NMTOKEN VALUES
  HostSelected ScanRequested ScanNewPageRequested ScanPagesComplete)
