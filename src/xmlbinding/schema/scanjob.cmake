# The settings of a scan, the state of the scanner and the pages of a scan job.

complex_type(scan:ScanSettings
  XResolution         xs:nonNegativeInteger   1..1
  YResolution         xs:nonNegativeInteger   1..1
  XStart              xs:nonNegativeInteger   1..1
  YStart              xs:nonNegativeInteger   1..1
  Width               xs:nonNegativeInteger   1..1
  Height              xs:nonNegativeInteger   1..1
  Format              Format                  1..1
  CompressionQFactor  xs:nonNegativeInteger   0..1
  ColorSpace          ColorSpace              1..1
  BitDepth            BitDepth                1..1
  InputSource         InputSource             1..1
  AdfOptions          AdfOptionsType2         0..1
  GrayRendering       GrayRendering           0..1
  ToneMap             ToneMapType             0..1
  SharpeningLevel     xs:nonNegativeInteger   0..1
  NoiseRemoval        xs:nonNegativeInteger   0..1
  ContentType         ContentType             0..1
  ScanSettingsOptions ScanSettingsOptionsType 0..1
  UploadLocation      dd:URI                  0..1
  ClientJobID         xs:nonNegativeInteger   0..1)

anonymous_type(scan:AdfOptionsType2
  AdfOption AdfOption 1..*)

anonymous_type(scan:ToneMapType
  Gamma      xs:nonNegativeInteger 1..1
  Brightness xs:nonNegativeInteger 1..1
  Contrast   xs:nonNegativeInteger 1..1
  Highlite   xs:nonNegativeInteger 1..1
  Shadow     xs:nonNegativeInteger 1..1
  Threshold  xs:nonNegativeInteger 0..1)

anonymous_type(scan:ScanSettingsOptionsType
  ScanSettingsOption ScanSettingsOption 1..*)

anonymous_type(scan:ScanStatusType
  ScannerState ScannerState 1..1
  AdfState     AdfState     0..1)

complex_type(scan:ScanJob
  PostScanPage PostScanPageType 0..1
  PreScanPage  PreScanPageType  0..1)

anonymous_type(scan:PreScanPageType
  PageNumber       xs:positiveInteger 1..1
  PageState        PageState          1..1
  BufferInfo       BufferInfo         1..1
  BinaryURL        xs:anyURI          0..1
  ImageOrientation ImageOrientation   1..1)

anonymous_type(scan:PostScanPageType
  PageNumber xs:positiveInteger 1..1
  PageState  PageState          1..1
  TotalLines xs:positiveInteger 1..1)

complex_type(scan:BufferInfo
  ScanSettings ScanSettings          1..1
  ImageWidth   xs:nonNegativeInteger 1..1
  ImageHeight  xs:nonNegativeInteger 1..1
  BytesPerLine xs:nonNegativeInteger 1..1
  Cooked       dd:EnableDisable      0..1)
