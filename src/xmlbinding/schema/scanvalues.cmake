# The enumerations of the scan schema.

simple_type(scan:AdfOption BASE xs:NMTOKEN VALUES DetectPaperLoaded SelectSinglePage Duplex)
simple_type(scan:AdfState BASE xs:NMTOKEN VALUES
  CoverOpen Empty Loaded Jammed FeedingPaper PickFailure Scanning)
simple_type(scan:BitDepth BASE xs:NMTOKEN VALUES 1 8 16)
simple_type(scan:Button BASE xs:NMTOKEN VALUES
  Cancel ScanBW ScanColor ScanPhoto ScanDocument ScanToEmail ScanToPdf)
simple_type(scan:ColorSpace BASE xs:NMTOKEN VALUES K Gray Color Cyborg)
simple_type(scan:ColorType BASE xs:NMTOKEN VALUES K1 Gray8 Gray16 Color8 Color16 Cyborg8 Cyborg16)
simple_type(scan:ContentType BASE xs:NMTOKEN VALUES Photo Document)
simple_type(scan:Format BASE xs:NMTOKEN VALUES Raw Jpeg Pdf Tiff Png)
simple_type(scan:GrayRendering BASE xs:NMTOKEN VALUES NTSC GrayCcd GrayCcdEmulated Red Green Blue)
simple_type(scan:ImageOrientation BASE xs:NMTOKEN VALUES Normal Rotated180 RowMirror VerticalInvert)
simple_type(scan:ImageTransform BASE xs:NMTOKEN VALUES
  ToneMap Sharpening NoiseRemoval Intent BwHardwareDiffusion BwThreshold)
simple_type(scan:InputSource BASE xs:NMTOKEN VALUES Platen Adf)
simple_type(scan:InputSourceOption BASE xs:NMTOKEN VALUES
  Preview VerticalRealignmentMayBeNeeded HeightKnownAtEnd HeightKnownAtStart WidthKnownAtEnd
  WidthKnownAtStart)
simple_type(scan:Justification BASE xs:NMTOKEN VALUES Left Center Right)
simple_type(scan:PageState BASE xs:NMTOKEN VALUES
  CanceledByClient CanceledByDevice PreparingScan ReadyToUpload UploadCompleted Uploading)
simple_type(scan:ScanSettingsOption BASE xs:NMTOKEN VALUES Preview BwDiffusion)
simple_type(scan:ScannerState BASE xs:NMTOKEN VALUES
  Idle BusyWithScanJob Calibrating CalibrationFailure MotorFailure AdfError BusyWithPrintJob BusyWithCopyJob
  BusyWithFaxJob BusyWithNonScanJob)
