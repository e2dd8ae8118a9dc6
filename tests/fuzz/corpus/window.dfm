object Form1: TForm1
  Left = 0
  Top = -12
  AutoSize = True
  BorderIcons = []
  Caption = 'Form1'
  Color = $00FF00
  Font.Style = [fsBold, fsItalic]
  OnActivate = FormActivate
  object Label3: TLabel
    Caption = '  Couleur trouv'#233'e   %'
    Hint = 'it''s'
  end
  object Panel1: TPanel
    Caption = 'long ' +
      'text'
  end
end
