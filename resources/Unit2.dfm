object Form2: TForm2
  Left = 0
  Top = 0
  Cursor = crCross
  BorderIcons = []
  BorderStyle = bsNone
  Caption = 'Form2'
  ClientHeight = 68
  ClientWidth = 125
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  KeyPreview = True
  WindowState = wsMaximized
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  PixelsPerInch = 96
  Scaled = False
  TextHeight = 13
  object ImgArPlan: TImage
    Left = 0
    Top = 0
    Width = 125
    Height = 68
    Cursor = -1
    Align = alClient
    OnMouseMove = ImgArPlanMouseMove
    OnMouseUp = ImgArPlanMouseUp
  end
  object ImgZoom: TImage
    Left = 2
    Top = 2
    Width = 64
    Height = 64
    Cursor = -1
    OnMouseMove = ImgZoomMouseMove
    OnMouseUp = ImgZoomMouseUp
  end
end
